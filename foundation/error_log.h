// "ErrorLog.txt" in the temporary directory: start-up, shutdown and failure lines of this run.
#pragma once

#include <string>

std::string error_log_path();
// Appends the text and CR LF; tries five times, 10 ms apart, then drops the line.
void append_log_line(const char* text);
void delete_error_log();
