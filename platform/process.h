// Other programs, the environment and the desktop's helpers.
#pragma once

#include <string>

// Runs the command line through /bin/sh. With wait, blocks until it ends and stores its exit code
// (128 + the signal number when a signal ended it). False when it could not be started, which
// includes a plain first word that names no builtin, program on PATH or executable file.
bool platform_run_process(const std::string& command_line, bool wait, int* exit_code);
// Opens a document or address with the desktop's handler (xdg-open), without waiting.
void platform_shell_open(const std::string& target);
// Asks the user for a file with zenity; empty when none was chosen or no dialog is available.
// Patterns are the ";"-separated patterns of a "description|pattern|..." filter.
std::string platform_file_dialog(bool open, const std::string& filter, const std::string& directory);

std::string platform_get_environment(const std::string& name, bool* found);
// Every variable as name=value followed by "\n".
std::string platform_environment_block();
void platform_set_environment(const std::string& name, const std::string& value);
