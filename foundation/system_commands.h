// Program and process: the clock, platform information and the error log.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

double timer_now();  // Milliseconds since the first reading.
double elapsed_ms();  // The program's clock: milliseconds since start-up ended.
double frame_time();  // Milliseconds between the last two frames, at least 1.
void sleep_ms(double ms);  // Sleeps that many milliseconds (truncated to an integer); nothing for 0 or less.
StringValue platform_info(const StringValue& key);  // Information by key: "", "GLEXT:name", "ID", "TIME", "LOCALE", "TEMP" ...
void append_log_line(const char* text);  // A line to ErrorLog.txt in the temporary directory.
