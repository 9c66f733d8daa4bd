// Line-table files: small text files read and written by line number (0-255) without opening
// anything. One file at a time is held; selecting another name writes the held one back first
// when it changed, and so does the end of the program.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

// 0 with the line's text (trailing control bytes removed; "NO_DATA" when nothing is left);
// 7 and "NO_DATA" for a line outside 0-255; 3 and "NO_FILE" when the file does not open.
double read_table_line(const StringValue& file, double line, StringValue& text);
double read_table_line_double(const StringValue& file, double line);
int32_t read_table_line_integer(const StringValue& file, double line);
// Stores the text (cut to 1023 bytes) as the line; nothing reaches the disk until the write-back.
// 7 for a line outside 0-255, else 0.
double write_table_line(const StringValue& file, double line, const StringValue& text);
// The number's text by the engine's number rule.
double write_table_line_number(const StringValue& file, double line, double value);
// The end of the program: writes the held file back if it changed.
void write_back_line_table();
