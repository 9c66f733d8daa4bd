// Runs a program on the engine as a child process with a private temporary directory.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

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

// For a child that runs beside the test: this process's environment as "NAME=value" entries,
// with the given variables set (MARLUNE_DEBUG_CHANNEL left out).
std::vector<std::string> child_environment(const std::map<std::string, std::string>& changes);
// Starts arguments[0] (searched in PATH) with the arguments and environment, standard output and
// error appended to output_file; its pid, or -1.
pid_t start_child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& output_file);
constexpr int still_running = -2;
// Exit code of a child within the time (looked at least once), -1 when it did not exit normally,
// still_running when it is still running. A child that ended is reaped and its pid set to -1, so
// nobody signals a reused pid later.
int wait_for_exit(pid_t& pid, std::chrono::milliseconds limit);
// Ends a child that is still running (SIGKILL) and reaps it.
void kill_child(pid_t& pid);
