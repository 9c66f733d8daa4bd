// Small whole-file operations on the file system.
#pragma once

#include <cstddef>
#include <string>

// Appends to a file the engine owns in a directory that others may share: created with mode
// 0600, never through a symbolic link. False when the file cannot be opened.
bool platform_append_private_file(const char* path, const void* data, size_t size);
// Creates a new file with mode 0600 named prefix + six random letters + suffix, and writes it
// whole. The name is new to the file system (created exclusively, another one tried while names
// are taken), so neither a second process nor a planted link or folder can meet it. Returns the
// path, or empty when no file could be written whole (none is left then). The suffix counts
// toward the 255-byte limit of a file name.
std::string platform_create_private_temporary_file(const std::string& prefix, const std::string& suffix,
                                                 const void* data, size_t size);
bool platform_delete_file(const char* path);
