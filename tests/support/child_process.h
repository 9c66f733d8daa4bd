// Runs a program on the engine as a child process with a private temporary directory.
#pragma once

#include <map>
#include <string>

struct ChildResult {
    int exit_code = -1;       // -1 when the child did not exit normally
    std::string output;       // standard output
    std::string errors;       // standard error
    std::string temp_dir;     // the child's TMPDIR, with a trailing "/"
};

// A fresh private directory under the system's temporary directory, with a trailing "/".
std::string make_private_directory();
// Path of a test program built from tests/programs/<name>.cpp.
std::string test_program_path(const std::string& name);
// Runs the program with the extra environment; TMPDIR is a private directory and DISPLAY a
// private X server (when Xvfb is installed) unless given.
ChildResult run_child(const std::string& path, const std::map<std::string, std::string>& environment = {},
                      int timeout_seconds = 60);
std::string read_file(const std::string& path);
