// Files: files and folders by name, INI files and line tables.
#pragma once

#include "foundation/string_value.h"
#include "values/arrays.h"

#include <cstdint>

double file_size(const StringValue& name);  // Size in bytes; 0 and error 3 when it does not open.
bool file_exists(const StringValue& name);  // True when the file is there.
bool copy_file(const StringValue& source, const StringValue& destination);  // Copies into the destination, emptied in place; error 3 when either does not open.
bool delete_file(const StringValue& name);  // Deletes the file.
bool create_directory(const StringValue& path);  // Makes a folder.
bool is_directory(const StringValue& path);  // True for a folder.
StringValue current_directory();  // With "/" separators and a "/" at the end.
bool set_current_directory(const StringValue& path);  // False and error 3 when it cannot be entered.
void path_to_forward_slashes(StringValue& path);  // Every backslash becomes "/".
bool wildcard_match(const char* pattern, const char* name);  // "*" any run, "?" any one character but "."; case ignored.
double list_directory(const StringValue& pattern, TextArray& names);  // Folders, then files matching the pattern; files + 65536 * folders.
void ini_open(const StringValue& name);  // Writes back the open INI file and opens another; an empty name only closes.
StringValue ini_get(const StringValue& section, const StringValue& key, const StringValue& default_value);  // The value of a key, or the default.
void ini_put(const StringValue& section, const StringValue& key, const StringValue& value);  // Sets a key; an empty value removes it, an empty key the section; error 7 for texts that could not read back.
double read_table_line(const StringValue& file, double line, StringValue& text);  // Line n of a line table into text.
double read_table_line_double(const StringValue& file, double line);  // Line n as a number.
int32_t read_table_line_integer(const StringValue& file, double line);  // Line n as an integer.
double write_table_line(const StringValue& file, double line, const StringValue& text);  // Sets line n; written back when another file is chosen, or at the end; 7 for a text with CR or LF.
double write_table_line_number(const StringValue& file, double line, double value);  // Sets line n to a number.
