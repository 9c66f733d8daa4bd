// The environment, other programs, documents and the file request dialog.
#pragma once

#include "foundation/string_value.h"

// An empty name gives every variable, one "name=value" line each.
StringValue get_environment(const StringValue& name);
void set_environment(const StringValue& name, const StringValue& value);
// 1 when the process started; with wait, exit_code gets its exit code.
double run_process(const StringValue& command_line, double wait, double show, double* exit_code);
[[noreturn]] void end_and_run(const StringValue& command_line);
[[noreturn]] void shell_open_and_end(const StringValue& target);
// The chosen file with "/" separators, or "NO_FILE".
StringValue file_request(double open, const StringValue& filter);
