// The terminal the process runs in.
#pragma once

#include <string>

// Standard output already is the terminal; opening the console only makes it line-buffered.
void platform_open_console();
void platform_write_output(const char* text);
void platform_write_error(const char* text);
// One line without its "\n", at most max_length bytes.
std::string platform_read_line(size_t max_length);
