// FileStream: the one byte source and sink of the engine, over a disk file or a memory file.
//
// Every reader of media opens the name the main resolver hands back (files/file_resolver.h) with
// open_read, whatever kind it is:
//
//     std::string path;
//     if (!main_resolver().resolve(name, path, true)) { set_last_error(error_no_such_file); return; }
//     FileStream stream;
//     if (!stream.open_read(path.c_str())) { ... }
//     stream.read(buffer, count);
//
// or, for a reader that wants the whole file at once, read_resolved_file(name, bytes).
//
// Names: "mem://" names open memory files (files/memory_files.h); any other name is a disk path,
// with "\" taken as "/". A disk file that is not found under its exact name is looked for without
// regard to letter case, folder by folder, for reading and writing alike; new files are created
// under the name as given.
#pragma once

#include "files/memory_files.h"
#include "platform/file_system.h"

#include <cstdint>
#include <string>
#include <vector>

class FileStream {
public:
    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    ~FileStream() { close(); }

    // Closes what the stream held first. When opened_path is given, it receives the name as it
    // was opened: the memory file name, or the disk path as it exists on disk.
    bool open_read(const char* name, std::string* opened_path = nullptr);
    // Empties the disk file in place, or creates it. An existing file is found without regard to
    // letter case. Memory files, read-only files and anything but a regular file cannot be
    // written.
    bool open_write(const char* name);
    // Opens a disk file for writing at its end, creating it if absent; found and refused the same way.
    bool open_append(const char* name);
    void close();

    bool is_open() const { return handle >= 0 || memory != nullptr; }
    bool is_memory() const { return memory != nullptr; }
    bool is_disk() const { return handle >= 0; }

    // Disk: true only when all count bytes arrived. Memory: count is cut to what is left, and the
    // read fails only when the position lies outside the data. The position advances by the
    // count read.
    bool read(void* out, int32_t count);
    // Up to count bytes, fewer at the end; -1 on failure. The position advances by the result.
    int32_t read_some(void* out, int32_t count);
    // Disk files only; leaves the position as it is (channels count reads and seeks only) and
    // grows the size when the write reaches past it.
    bool write(const void* data, int32_t count);
    // An offset of 0 or more is absolute; a negative one counts from the end (size + offset).
    bool seek(int32_t offset);
    // Moves the position to distance from the start, from where it is, or from the size (as
    // writes have grown it), and a disk file's pointer the same way. Refused (nothing moves) when the position
    // would fall before the start.
    bool seek_from(int32_t distance, SeekOrigin origin);
    bool skip(int32_t distance) { return seek_from(distance, SeekOrigin::current); }

    int handle = -1;                  // set for a disk file
    const uint8_t* memory = nullptr;  // set for a memory file
    int32_t size = 0;
    int32_t position = 0;

private:
    SharedMemoryBlock block_;  // keeps a memory file's bytes alive while the stream reads them
};

// "\" turned into "/", the form this file system takes.
std::string to_system_path(const char* name);
// The system path of a name that may differ from an existing file or folder in letter case only:
// the path as it exists on disk, else the name as given (its folder spelled as on disk).
std::string existing_system_path(const char* name);
// A relative system path fixed to the current directory, for files written back later, perhaps
// after the current directory changed.
std::string absolute_path(const std::string& path);
// Reads a whole file (disk or memory, no resolver) into bytes; false when it does not open or a
// read fails.
bool read_whole_file(const char* name, std::vector<uint8_t>& bytes);
