// Small whole-file operations on the file system.
#pragma once

#include <cstddef>

// Appends to a file the engine owns in a directory that others may share: created with mode
// 0600, never through a symbolic link. False when the file cannot be opened.
bool platform_append_private_file(const char* path, const void* data, size_t size);
// Creates a new file with mode 0600 and writes it whole. Fails when anything (a symbolic link
// included) already has that name, so a planted link cannot redirect the write; a file that could
// not be written whole is removed again.
bool platform_create_private_file(const char* path, const void* data, size_t size);
bool platform_delete_file(const char* path);
