// Program and process: debug output, assertions, the source-line hook and the console.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

void debug_print(const StringValue& text);  // Text to the debugger channel.
void assert_true(double value);  // Ends the program with error 21 when the value (truncated to an integer) is 0.
void debug_break(double line);  // Tells the debugger the line and brings the window back.
void set_source_position(double module, double line);  // The module and line the program is at, for error reports.
void open_console();  // Opens a console for the program.
void console_write(const StringValue& text);  // Text to standard output.
void console_write_error(const StringValue& text);  // Text to standard error.
StringValue console_read_line();  // One line from standard input.
