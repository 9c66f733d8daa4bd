// Files and directories: descriptors, whole-file replacement, directory listing, and the lookup
// that forgives letter case. Paths arrive with "/" separators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Regular files only: a directory, FIFO or device does not open (and a FIFO never blocks), as on
// the engine's first platform. -1 when the file cannot be opened.
int platform_open_file_read(const char* path);
// Empties an existing file in place (its hard links see it) or creates it, opened for reading and
// writing. A read-only file (no write permission bit) or one that is not regular is refused.
int platform_create_file(const char* path);
// Opens for reading and writing, creating the file if absent; the file pointer is at its end.
// Refused like platform_create_file.
int platform_open_file_append(const char* path);
void platform_close_file(int fd);
// Reads until count bytes arrived or the file ends; -1 on an error.
int64_t platform_read_file(int fd, void* out, size_t count);
// True only when every byte was written.
bool platform_write_file(int fd, const void* data, size_t count);
enum class SeekOrigin { start, current, end };
// The new offset, or -1 when the seek is refused (a negative result, for example).
int64_t platform_seek_file(int fd, int64_t offset, SeekOrigin origin);
int64_t platform_file_size(int fd);

// True when path names the file open as fd (the same name, or another hard or symbolic link to it).
bool platform_same_file(int fd, const char* path);

bool platform_is_directory(const char* path);
bool platform_make_directory(const char* path);

// When path does not exist under its exact name, finds it folder by folder without regard to
// letter case (the engine's programs were written for a file system that ignores it). Returns the
// path as it exists on disk, or empty when there is no such file.
std::string platform_find_path_ignoring_case(const std::string& path);

struct PlatformDirectoryEntry {
    std::string name;
    bool is_directory;  // symbolic links count as what they point to
};
// Every entry of the directory, "." and ".." included. False when it cannot be read.
bool platform_list_directory(const std::string& path, std::vector<PlatformDirectoryEntry>& out);

// Writes the whole contents to a new file beside path and renames it over path, so that a crash
// leaves either the old file or the new one, never half of one; the folder is synced after the
// rename. An existing file's permissions are kept. Through a symbolic link, the file it names is
// replaced; a file with several hard links is rewritten in place. False, and nothing changed, for
// a read-only file or one that is not a regular file. Temporary files that killed processes left
// behind are removed.
bool platform_replace_file(const std::string& path, const void* data, size_t size);
