// The resource archive appended to a program's executable (or standing alone).
//
// Layout, all integers little-endian:
//   member data: for each member, its unpacked size (u32) and then its LZO1X-compressed bytes;
//   directory:   entries of name length (1-255), name bytes (a bare file name), data offset (s32),
//                stored size (s32, the 4 size bytes included), ended by a name length of 0;
//   trailer:     the last 7 bytes of the file, "sbX" and the directory position D (s32).
// When D is negative the directory and every data offset count from the end of the file, which
// lets the same archive bytes sit alone or at the end of any file.
#pragma once

#include "files/file_stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string name;
    int64_t data_offset = 0;  // absolute, from the start of the file
    int32_t stored_size = 0;
};

enum class ArchiveLookup {
    found,
    not_found,    // the directory ends without the name, or cannot be read to its end
    no_archive,   // the file has no trailer
    unreadable,   // the trailer itself cannot be read
};

// Looks for the first member whose name equals bare_name without regard to letter case.
ArchiveLookup find_archive_member(FileStream& archive, const std::string& bare_name, ArchiveMember& member);
// Every member of the directory in order; stops at the first entry that cannot be read.
ArchiveLookup read_archive_directory(FileStream& archive, std::vector<ArchiveMember>& members);

// The unpacked bytes of a member. A member that is damaged, truncated or claims an unpacked size
// its stored bytes cannot explain comes back empty (size 0), never as a failure.
struct UnpackedMember {
    std::unique_ptr<uint8_t[]> bytes;
    int32_t size = 0;
};
UnpackedMember unpack_archive_member(FileStream& archive, const ArchiveMember& member);
// The same, from a member's stored bytes already in memory (unpacked size and compressed data).
UnpackedMember unpack_member_bytes(const uint8_t* stored, size_t stored_size);

// Building archives (the packer tool and the tests).
struct ArchiveInput {
    std::string name;  // bare file name, 1-255 bytes
    std::vector<uint8_t> bytes;
};
enum class ArchivePositions { from_end, absolute };
// The archive bytes for the members in order. With absolute positions, base is the size of the
// file the archive will be appended to. Empty when a name is empty or longer than 255 bytes, or a
// position does not fit 32 bits.
std::vector<uint8_t> build_archive(const std::vector<ArchiveInput>& inputs, ArchivePositions positions,
                                   int64_t base = 0, bool best_compression = false);
// Where an archive carried by a file begins (its lowest member or directory position), so that a
// packer can replace it; -1 when the file carries none.
int64_t archive_start(FileStream& file);
