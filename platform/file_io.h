// Small whole-file operations on the file system.
#pragma once

#include <cstddef>

// Appends to a file the engine owns in a directory that others may share: created with mode
// 0600, never through a symbolic link. False when the file cannot be opened.
bool platform_append_private_file(const char* path, const void* data, size_t size);
bool platform_delete_file(const char* path);
