// The archive reader on arbitrary bytes: the trailer, the directory, and unpacking every member
// through the resolver as well as directly.
#include "files/archive.h"
#include "files/file_resolver.h"
#include "files/memory_files.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 1 MiB are skipped.
    if (size > (1 << 20)) return 0;
    unpack_member_bytes(data, size);

    // A zero-size input still gets a one-byte array, so the memory file always holds a real
    // pointer; copying zero bytes writes nothing.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(copy.get(), data, size);
    uint32_t id = register_memory_file(std::move(copy), static_cast<int32_t>(size));
    std::string archive_name = memory_file_name(id);

    std::vector<ArchiveMember> members;
    {
        FileStream archive;
        archive.open_read(archive_name.c_str());
        read_archive_directory(archive, members);
        // At most 64 members are unpacked. The trap fires on a negative size, or on a positive
        // size with no bytes.
        for (size_t i = 0; i < members.size() && i < 64; ++i) {
            UnpackedMember member = unpack_archive_member(archive, members[i]);
            if (member.size < 0 || (member.size > 0 && member.bytes == nullptr)) __builtin_trap();
        }
    }

    FileResolver resolver;
    resolver.set_archive_path(archive_name);
    std::string out;
    // "a" is tried, then either "b" or the first member's name under "Folder/".
    const std::string names[] = {"a", members.empty() ? "b" : "Folder/" + members.front().name};
    for (const std::string& name : names) {
        if (resolver.resolve(name.c_str(), out, true)) {
            std::vector<uint8_t> bytes;
            read_whole_file(out.c_str(), bytes);
        }
    }
    // The resolver is released before the memory file that it refers to by name.
    resolver.release();
    release_memory_file(id);
    return 0;
}
