// Where the process stands: its temporary directory, its own file, the current directory.
#pragma once

#include <string>

// $TMPDIR, else "/tmp", always with a trailing "/".
std::string platform_temp_directory();
// The running executable's path; empty when it cannot be read.
std::string platform_executable_path();
std::string platform_current_directory();
bool platform_set_current_directory(const std::string& path);
// The process command line as one text: every argument, program path first, quoted when it holds
// blanks.
std::string platform_command_line();
