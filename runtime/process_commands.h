// Program and process: the environment, other programs, documents and the file request dialog.
#pragma once

#include "foundation/string_value.h"

StringValue get_environment(const StringValue& name);  // A variable, or every "name=value" line for an empty name.
void set_environment(const StringValue& name, const StringValue& value);  // Sets a variable; an empty value removes it.
double run_process(const StringValue& command_line, double wait, double show, double* exit_code);  // Starts a command line; 1 when it started, with its exit code when waited for.
[[noreturn]] void end_and_run(const StringValue& command_line);  // Ends the program and runs a command line in its place.
[[noreturn]] void shell_open_and_end(const StringValue& target);  // Opens a document or address with its program, then ends.
StringValue file_request(double open, const StringValue& filter);  // The file chosen in the open or save dialog, or "NO_FILE".
