/*
 * Implements FileStream over either a disk descriptor (handle) or a byte pointer into a shared
 * memory block (memory), together with the path helpers that turn "\" into "/" and find existing
 * files without regard to letter case. The stream keeps its own position and size. After writes
 * the system pointer of a disk file can run ahead of the position, so seek_from moves that pointer
 * explicitly. Every open begins with close, which resets all fields, so a stream holds at most one
 * file at a time.
 */
#include "files/file_stream.h"

#include "foundation/name_text.h"
#include "platform/file_system.h"
#include "platform/paths.h"

#include <algorithm>
#include <climits>
#include <cstring>

// Example: "data\\save.dat" becomes "data/save.dat"; letter case is left alone.
std::string to_system_path(const char* name)
{
    std::string path = name;
    make_forward_slashes(path);
    return path;
}

std::string absolute_path(const std::string& path)
{
    // An empty or already absolute path comes back unchanged; "save/a.dat" in "/home/u" becomes
    // "/home/u/save/a.dat".
    if (path.empty() || path[0] == '/') return path;
    return platform_current_directory() + "/" + path;
}

std::string existing_system_path(const char* name)
{
    std::string path = to_system_path(name);
    std::string found = platform_find_path_ignoring_case(path);
    if (!found.empty()) return found;
    // A new file in an existing folder goes into that folder as it is spelled on disk.
    size_t slash = path.rfind('/');
    // A slash at index 0 leaves no folder to look up. Example: "Data/new.sav" with only "data" on
    // disk gives "data/new.sav".
    if (slash == std::string::npos || slash == 0) return path;
    std::string folder = platform_find_path_ignoring_case(path.substr(0, slash));
    return folder.empty() ? path : folder + path.substr(slash);
}

bool FileStream::open_read(const char* name, std::string* opened_path)
{
    close();
    if (is_memory_file_name(name)) {
        uint32_t named_size = 0;
        uint32_t id = 0;
        // A malformed name or an unknown id leaves the stream closed.
        if (!parse_memory_file_name(name, named_size, id)) return false;
        SharedMemoryBlock block = find_memory_file(id);
        if (block == nullptr) return false;
        block_ = block;
        memory = block->bytes.get();
        // The name may claim less than the block holds, never more.
        size = static_cast<int32_t>(std::min<uint32_t>(named_size, static_cast<uint32_t>(block->size)));
        // A zero-length block may have no bytes at all; the stream still counts as open.
        static const uint8_t no_bytes[1] = {0};
        if (memory == nullptr) memory = no_bytes;
        position = 0;
        if (opened_path != nullptr) *opened_path = name;
        return true;
    }

    // The exact path is tried first; the case-insensitive search runs only when that open fails,
    // and opened_path then gets the spelling found.
    std::string path = to_system_path(name);
    int fd = platform_open_file_read(path.c_str());
    if (fd < 0) {
        path = platform_find_path_ignoring_case(path);
        if (path.empty()) return false;
        fd = platform_open_file_read(path.c_str());
        if (fd < 0) return false;
    }
    handle = fd;
    // A negative size from the system becomes 0, and anything past INT32_MAX is held at INT32_MAX.
    size = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(platform_file_size(fd), 0), INT32_MAX));
    position = 0;
    if (opened_path != nullptr) *opened_path = path;
    return true;
}

bool FileStream::open_write(const char* name)
{
    close();
    // Memory files are read-only here; size stays 0 because the file was just emptied.
    if (is_memory_file_name(name)) return false;
    handle = platform_create_file(existing_system_path(name).c_str());
    return handle >= 0;
}

bool FileStream::open_append(const char* name)
{
    close();
    if (is_memory_file_name(name)) return false;
    handle = platform_open_file_append(existing_system_path(name).c_str());
    if (handle < 0) return false;
    // Size starts at the existing length, so a seek from the end counts from it; position stays 0.
    size = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(platform_file_size(handle), 0), INT32_MAX));
    return true;
}

void FileStream::close()
{
    // All fields are reset, so is_open becomes false; block_.reset drops this stream's hold on a
    // memory block.
    platform_close_file(handle);
    handle = -1;
    memory = nullptr;
    block_.reset();
    size = 0;
    position = 0;
}

int32_t FileStream::read_some(void* out, int32_t count)
{
    if (count < 0) return -1;
    if (handle >= 0) {
        // Disk reads do not check size; the position advances by what the system delivered.
        int64_t n = platform_read_file(handle, out, static_cast<size_t>(count));
        if (n < 0) return -1;
        position += static_cast<int32_t>(n);
        return static_cast<int32_t>(n);
    }
    // Example: size 10, position 8, count 5 copies 2 bytes and leaves position at 10; a further
    // read returns 0, not -1.
    if (memory == nullptr || position < 0 || position > size) return -1;
    int32_t n = std::min(count, size - position);
    if (n > 0) std::memcpy(out, memory + position, static_cast<size_t>(n));
    position += n;
    return n;
}

bool FileStream::read(void* out, int32_t count)
{
    int32_t n = read_some(out, count);
    // Disk reads need every byte; a short memory read such as the 2 of 5 above still counts as
    // success.
    return n >= 0 && (n == count || handle < 0);
}

bool FileStream::write(const void* data, int32_t count)
{
    // Memory streams have no handle, so every write to them fails here.
    if (handle < 0 || count < 0 || !platform_write_file(handle, data, static_cast<size_t>(count))) return false;
    // A seek from the end and a read of what was just written both go by the size.
    int64_t reached = platform_seek_file(handle, 0, SeekOrigin::current);
    // Example: size 100, pointer at 96, a 10-byte write makes size 106.
    if (reached > size) size = static_cast<int32_t>(std::min<int64_t>(reached, INT32_MAX));
    return true;
}

bool FileStream::seek(int32_t offset)
{
    // On size 100, seek(-4) gives position 96; seek(0) goes to the start.
    return seek_from(offset, offset >= 0 ? SeekOrigin::start : SeekOrigin::end);
}

bool FileStream::seek_from(int32_t distance, SeekOrigin origin)
{
    if (!is_open()) return false;
    int64_t base = origin == SeekOrigin::start ? 0 : origin == SeekOrigin::current ? position : size;
    int64_t target = base + distance;
    // Nothing moves when the target falls outside 0..INT32_MAX. A start target past the size is
    // accepted.
    if (target < 0 || target > INT32_MAX) return false;
    // The system pointer of a file being written runs ahead of the position, so it moves by the
    // same rule rather than to the position.
    if (handle >= 0 && origin != SeekOrigin::end && platform_seek_file(handle, distance, origin) < 0) return false;
    // A seek from the end counts from size, so the system pointer is placed at the absolute target
    // rather than sought from the system's own end.
    if (handle >= 0 && origin == SeekOrigin::end && platform_seek_file(handle, target, SeekOrigin::start) < 0)
        return false;
    // The position changes only after any system seek has succeeded.
    position = static_cast<int32_t>(target);
    return true;
}

bool read_whole_file(const char* name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    FileStream stream;
    if (!stream.open_read(name)) return false;
    // An empty file succeeds without a read.
    bytes.resize(static_cast<size_t>(stream.size));
    return bytes.empty() || stream.read(bytes.data(), stream.size);
}
