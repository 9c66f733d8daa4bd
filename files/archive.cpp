/*
 * Reads and writes a resource archive of compressed member data, a directory and a 7-byte trailer.
 * Lookups go through seek_directory, which reads the trailer and moves the stream to the
 * directory; read_entry then walks the entries through a ChunkReader buffer, turning each offset
 * into a position from the file's start. Unpacking checks a member's bounds and its claimed size
 * before allocating, then uses LZO's bounds-checked decompressor. build_archive compresses every
 * input first, because directory positions depend on the total size, then appends the directory
 * and trailer. lzo_init runs once, before the first compression or decompression.
 */
#include "files/archive.h"

#include "foundation/name_text.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

const uint8_t trailer_mark[3] = {0x73, 0x62, 0x58};  // "sbX"
// The three mark bytes followed by the 4-byte directory position.
const int32_t trailer_size = 7;

// LZO1X cannot expand data by much more than 255 times (a long match costs one byte per 255
// bytes it repeats); an unpacked size beyond this bound comes from a damaged or forged entry and
// must not decide how much memory is taken.
const int64_t max_expansion = 256;
// Lets tiny packed data still claim a modest size: 4 packed bytes allow up to 4 × 256 + 1024 =
// 2048 unpacked bytes.
const int64_t expansion_slack = 1024;

bool lzo_ready()
{
    // The static is initialised once, on the first call. If lzo_init fails, every later build or
    // unpack comes back empty.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}

int32_t read_le32(const uint8_t* bytes)
{
    // Each byte is widened before shifting so the top byte cannot overflow an int. The signed
    // result keeps negative positions: bytes F9 FF FF FF give -7.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

void append_le32(std::vector<uint8_t>& out, int64_t value)
{
    uint32_t bits = static_cast<uint32_t>(value);
    // Low byte first. Only the low 32 bits survive, so a negative value is written in two's
    // complement.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(bits >> shift));
}

// Hands out the directory's bytes from chunks, so that reading an entry does not cost a system
// call per field.
class ChunkReader {
public:
    explicit ChunkReader(FileStream& stream) : stream_(stream) {}

    // Refills the chunk whenever every buffered byte is used. Returns false when the stream runs
    // dry before count bytes arrive; have_ is reset so that a later call reads again.
    bool take(void* out, int32_t count)
    {
        uint8_t* target = static_cast<uint8_t*>(out);
        while (count > 0) {
            if (at_ == have_) {
                have_ = stream_.read_some(chunk_, sizeof chunk_);
                at_ = 0;
                if (have_ <= 0) {
                    have_ = 0;
                    return false;
                }
            }
            // Never more than the chunk still holds.
            int32_t n = std::min(count, have_ - at_);
            std::memcpy(target, chunk_ + at_, static_cast<size_t>(n));
            at_ += n;
            target += n;
            count -= n;
        }
        return true;
    }

private:
    FileStream& stream_;
    uint8_t chunk_[16384];
    // Valid bytes in chunk_; at_ is the next unread one.
    int32_t have_ = 0;
    int32_t at_ = 0;
};

// Reads the trailer and moves the stream to the directory.
ArchiveLookup seek_directory(FileStream& archive, bool& from_end)
{
    uint8_t trailer[trailer_size];
    // A file too short for a trailer, or a short read, is unreadable rather than no_archive.
    if (!archive.seek(-trailer_size) || archive.read_some(trailer, trailer_size) != trailer_size)
        return ArchiveLookup::unreadable;
    if (std::memcmp(trailer, trailer_mark, sizeof trailer_mark) != 0) return ArchiveLookup::no_archive;
    int32_t position = read_le32(trailer + 3);
    from_end = position < 0;
    // A negative D counts back from the end: in a 1000-byte file, D = -200 puts the directory at
    // 800.
    int64_t start = from_end ? static_cast<int64_t>(archive.size) + position : position;
    if (start < 0 || !archive.seek(static_cast<int32_t>(start))) return ArchiveLookup::not_found;
    return ArchiveLookup::found;
}

// One directory entry; false at the end mark or when the entry cannot be read whole.
bool read_entry(ChunkReader& reader, const FileStream& archive, bool from_end, ArchiveMember& member)
{
    uint8_t length = 0;
    // A zero length byte is the end mark, so names are 1-255 bytes and always fit name.
    if (!reader.take(&length, 1) || length == 0) return false;
    char name[255];
    uint8_t numbers[8];
    if (!reader.take(name, length) || !reader.take(numbers, 8)) return false;
    member.name.assign(name, length);
    int32_t offset = read_le32(numbers);
    // Offsets become absolute here, so callers never see from_end.
    member.data_offset = from_end ? static_cast<int64_t>(archive.size) + offset : offset;
    member.stored_size = read_le32(numbers + 4);
    return true;
}

UnpackedMember empty_member()
{
    return {};
}

}  // namespace

ArchiveLookup find_archive_member(FileStream& archive, const std::string& bare_name, ArchiveMember& member)
{
    bool from_end = false;
    ArchiveLookup state = seek_directory(archive, from_end);
    if (state != ArchiveLookup::found) return state;
    ChunkReader reader(archive);
    // The same member is overwritten for each entry, so after not_found it holds the last entry
    // read.
    while (read_entry(reader, archive, from_end, member)) {
        if (equal_ignoring_case(member.name, bare_name)) return ArchiveLookup::found;
    }
    return ArchiveLookup::not_found;
}

ArchiveLookup read_archive_directory(FileStream& archive, std::vector<ArchiveMember>& members)
{
    members.clear();
    bool from_end = false;
    ArchiveLookup state = seek_directory(archive, from_end);
    if (state != ArchiveLookup::found) return state;
    ChunkReader reader(archive);
    ArchiveMember member;
    while (read_entry(reader, archive, from_end, member)) members.push_back(member);
    return ArchiveLookup::found;
}

UnpackedMember unpack_member_bytes(const uint8_t* stored, size_t stored_size)
{
    // Fewer than 4 bytes cannot hold the size field.
    if (stored_size < 4 || !lzo_ready()) return empty_member();
    uint32_t unpacked_size = static_cast<uint32_t>(read_le32(stored));
    size_t packed_size = stored_size - 4;
    // Rejected before any allocation: 100 packed bytes allow at most 100 × 256 + 1024 = 26624
    // unpacked bytes.
    if (unpacked_size > INT32_MAX ||
        static_cast<int64_t>(unpacked_size) > static_cast<int64_t>(packed_size) * max_expansion + expansion_slack)
        return empty_member();

    UnpackedMember result;
    // A size of 0 still allocates one byte, so a null pointer only means the allocation failed.
    result.bytes.reset(new (std::nothrow) uint8_t[unpacked_size == 0 ? 1 : unpacked_size]);
    if (result.bytes == nullptr) return empty_member();
    // produced starts as the buffer's capacity. The safe decompressor never writes past it and
    // leaves in it the count actually produced.
    lzo_uint produced = unpacked_size;
    int status = lzo1x_decompress_safe(stored + 4, packed_size, result.bytes.get(), &produced, nullptr);
    if (status != LZO_E_OK) return empty_member();
    result.size = static_cast<int32_t>(produced);
    return result;
}

UnpackedMember unpack_archive_member(FileStream& archive, const ArchiveMember& member)
{
    // Checked in 64 bits so offset plus size cannot wrap.
    if (member.stored_size < 4 || member.data_offset < 0 ||
        member.data_offset + member.stored_size > static_cast<int64_t>(archive.size))
        return empty_member();
    std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[static_cast<size_t>(member.stored_size)]);
    if (stored == nullptr || !archive.seek(static_cast<int32_t>(member.data_offset)) ||
        archive.read_some(stored.get(), member.stored_size) != member.stored_size)
        return empty_member();
    return unpack_member_bytes(stored.get(), static_cast<size_t>(member.stored_size));
}

std::vector<uint8_t> build_archive(const std::vector<ArchiveInput>& inputs, ArchivePositions positions, int64_t base,
                                   bool best_compression)
{
    if (!lzo_ready()) return {};
    std::vector<uint8_t> data;
    std::vector<int64_t> offsets;
    std::vector<int64_t> stored_sizes;
    // Scratch memory sized for whichever compressor is chosen.
    std::vector<uint8_t> work(best_compression ? LZO1X_999_MEM_COMPRESS : LZO1X_1_MEM_COMPRESS);
    // Starts at 1 for the end mark; each entry adds its length byte, its name and two 4-byte
    // numbers.
    int64_t directory_size = 1;
    for (const ArchiveInput& input : inputs) {
        if (input.name.empty() || input.name.size() > 255 || input.bytes.size() > INT32_MAX) return {};
        directory_size += 1 + static_cast<int64_t>(input.name.size()) + 8;

        // LZO's documented worst case for incompressible input.
        std::vector<uint8_t> packed(input.bytes.size() + input.bytes.size() / 16 + 64 + 3);
        // Output capacity on entry, packed length on return.
        lzo_uint packed_size = packed.size();
        int status = best_compression
                         ? lzo1x_999_compress(input.bytes.data(), input.bytes.size(), packed.data(), &packed_size, work.data())
                         : lzo1x_1_compress(input.bytes.data(), input.bytes.size(), packed.data(), &packed_size, work.data());
        if (status != LZO_E_OK) return {};
        // Relative to the archive's first byte until the total size is known.
        offsets.push_back(static_cast<int64_t>(data.size()));
        stored_sizes.push_back(4 + static_cast<int64_t>(packed_size));
        append_le32(data, static_cast<int64_t>(input.bytes.size()));
        data.insert(data.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(packed_size));
    }

    int64_t directory_start = static_cast<int64_t>(data.size());
    int64_t total = directory_start + directory_size + trailer_size;
    // from_end makes offsets count back from the archive's end: with total 500, a member at 0
    // becomes -500. absolute adds the host file's size.
    int64_t shift = positions == ArchivePositions::from_end ? -total : base;
    if (positions == ArchivePositions::absolute && (base < 0 || base + total > INT32_MAX)) return {};
    if (total > INT32_MAX) return {};

    for (size_t i = 0; i < inputs.size(); ++i) {
        data.push_back(static_cast<uint8_t>(inputs[i].name.size()));
        data.insert(data.end(), inputs[i].name.begin(), inputs[i].name.end());
        append_le32(data, offsets[i] + shift);
        append_le32(data, stored_sizes[i]);
    }
    // End mark, then the trailer, whose directory position is shifted the same way as the offsets.
    data.push_back(0);
    data.insert(data.end(), trailer_mark, trailer_mark + sizeof trailer_mark);
    append_le32(data, directory_start + shift);
    return data;
}

int64_t archive_start(FileStream& file)
{
    bool from_end = false;
    if (seek_directory(file, from_end) != ArchiveLookup::found) return -1;
    // seek_directory has left the stream at the directory.
    int64_t start = file.position;
    std::vector<ArchiveMember> members;
    read_archive_directory(file, members);
    // The lowest of the directory and member positions, with negative offsets clamped to 0. If no
    // entry can be read, this is the directory position alone.
    for (const ArchiveMember& member : members) start = std::min(start, std::max<int64_t>(member.data_offset, 0));
    return start;
}
