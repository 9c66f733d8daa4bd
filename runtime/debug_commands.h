// Debug output, assertions, the source-line hook and the console.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

void debug_print(const StringValue& text);
// Ends the program with error 21 when the value is 0.
void assert_true(int32_t value);
// "BP" + the line in lower-case hexadecimal, then the window is brought back at the next frame.
void debug_break(int32_t line);
void set_source_position(int32_t module, int32_t line);

void open_console();
void console_write(const StringValue& text);
void console_write_error(const StringValue& text);
StringValue console_read_line();
