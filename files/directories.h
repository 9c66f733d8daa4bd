// Files and folders by name: existence, size, copy, delete, folders, the current directory, and
// the directory listing with its wildcard patterns. Paths take "/" and "\" alike; paths handed
// back use "/".
#pragma once

#include "foundation/string_value.h"
#include "values/arrays.h"

// The size of the file (memory files included, no resolver); 0 and error 3 when it does not open.
double file_size(const StringValue& name);
bool file_exists(const StringValue& name);
// In blocks of 4096 bytes; the source may be a memory file. The destination is replaced, and
// deleted again when a block cannot be read or written. Error 3 when the source does not open.
bool copy_file(const StringValue& source, const StringValue& destination);
bool delete_file(const StringValue& name);
bool create_directory(const StringValue& path);
bool is_directory(const StringValue& path);
// With "/" separators and a "/" at the end.
StringValue current_directory();
// False and error 3 when the folder cannot be entered.
bool set_current_directory(const StringValue& path);
void path_to_forward_slashes(StringValue& path);

// "*.*" matches every name; "*" any run of characters, "?" any one character but "."; other
// characters match without regard to letter case.
bool wildcard_match(const char* pattern, const char* name);
// Lists the current directory into names: every folder ("." and ".." included, whatever the
// pattern), then the files that match the pattern, each group sorted without regard to letter
// case. Returns files + 65536 * folders.
double list_directory(const StringValue& pattern, TextArray& names);
