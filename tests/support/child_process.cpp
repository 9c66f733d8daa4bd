/*
 * Starts child processes for the tests and gives them private temporary directories, which are
 * removed when the test process exits. run_child builds the environment with child_environment,
 * gives the child its own TMPDIR and, unless one is named, its own X display. It gathers standard
 * output and error through two pipes until both close or the timeout passes, then reaps the child.
 * start_child, wait_for_exit and kill_child serve a child that runs beside the test and writes to
 * a file. Once that child is reaped, its pid is set to -1.
 */
#include "support/child_process.h"

#include "support/private_display.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Every directory the tests made goes when the test process ends, so runs leave nothing behind.
std::vector<std::string>& made_directories()
{
    // The list is made with new and never deleted, so it is still alive when the atexit handler
    // runs after static destructors may have run. The handler is registered once, on first use.
    static std::vector<std::string>* directories = [] {
        auto* list = new std::vector<std::string>;
        std::atexit([] {
            // The error_code overload keeps a failed removal from throwing while the process
            // exits.
            std::error_code ignored;
            for (const std::string& path : made_directories()) std::filesystem::remove_all(path, ignored);
        });
        return list;
    }();
    return *directories;
}

}  // namespace

std::string make_private_directory()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X's with a unique
    // name.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/marlune-test-XXXXXX";
    // mkdtemp rewrites the pattern in place, so it needs a writable NUL-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    // On failure the caller gets an empty string, and nothing is recorded for removal.
    if (mkdtemp(buffer.data()) == nullptr) return {};
    made_directories().push_back(buffer.data());
    return std::string(buffer.data()) + "/";
}

std::string test_program_path(const std::string& name)
{
    // Joins the directory from the compile-time macro with "program_" and the name, for example
    // name "fonts" gives <dir>/program_fonts.
    return std::string(MARLUNE_TEST_PROGRAMS) + "/program_" + name;
}

ChildResult run_child(const std::string& path, const std::map<std::string, std::string>& environment,
                      int timeout_seconds)
{
    ChildResult result;
    std::map<std::string, std::string> variables = environment;
    // A TMPDIR from the caller is kept as given. Otherwise a fresh directory is used, or an empty
    // value if mkdtemp failed.
    if (variables.count("TMPDIR") == 0) variables["TMPDIR"] = make_private_directory();
    // Every program opens a window, and a window being shown takes the focus from the others on
    // its display, which pauses their programs: a child gets a display of its own unless the
    // caller names one.
    std::unique_ptr<PrivateDisplay> display;
    // This checks the caller's environment, not variables. If Xvfb did not start, the name is
    // empty and the child inherits this process's DISPLAY. The display object lives until
    // run_child returns, which is after the child has been reaped.
    if (environment.count("DISPLAY") == 0) {
        display = std::make_unique<PrivateDisplay>();
        if (!display->name().empty()) variables["DISPLAY"] = display->name();
    }
    result.temp_dir = variables["TMPDIR"];
    // A caller's TMPDIR may lack the trailing slash that make_private_directory always adds.
    if (!result.temp_dir.empty() && result.temp_dir.back() != '/') result.temp_dir += '/';

    // entries must outlive the spawn, because envp points into its strings.
    std::vector<std::string> entries = child_environment(variables);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(path.c_str()), nullptr};

    int out_pipe[2], err_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child. The dup2 copies onto descriptors 1 and 2 do
    // not carry the flag, so only those survive exec.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    pid_t pid;
    int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write ends, or read would never see end of file and the loop below
    // would never finish.
    close(out_pipe[1]);
    close(err_pipe[1]);
    // On a failed spawn, exit_code stays -1 and both outputs stay empty.
    if (started != 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return result;
    }

    // Both pipes are drained together, so a child filling one pipe never blocks while the other is
    // being waited on.
    struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.errors};
    int open_pipes = 2;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (open_pipes > 0) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Only whole seconds are compared. With a timeout of 60, the kill happens once the second
        // counters differ by 61.
        if (now.tv_sec - start.tv_sec > timeout_seconds) {
            kill(pid, SIGKILL);
            break;
        }
        // The 200 ms poll lets the timeout be rechecked while the child is silent. A poll error
        // just loops.
        if (poll(fds, 2, 200) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so that a closed pipe is read once more, returns 0, and is
            // counted as closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char chunk[4096];
            ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    // After a timeout break, pipes may still be open.
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, including the timeout's SIGKILL, leaves exit_code at -1.
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    return result;
}

std::string read_file(const std::string& path)
{
    // A missing file reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> child_environment(const std::map<std::string, std::string>& changes)
{
    // The map keeps the last value of a repeated name, drops entries without '=', and returns the
    // entries sorted by name.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // The variable is removed before the changes are applied, so a caller can still set it
    // explicitly.
    variables.erase("MARLUNE_DEBUG_CHANNEL");
    for (const auto& [name, value] : changes) variables[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

pid_t start_child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                  const std::string& output_file)
{
    std::vector<char*> argv, envp;
    // posix_spawn wants char* arrays, so the strings are copied, and the copies stay alive until
    // the spawn has used them.
    std::vector<std::string> args = arguments, env = environment;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is opened in the child in append mode, created with mode 0600. The dup2 that
    // follows must come after the open, so that standard error shares the same file.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawnp searches PATH for argv[0]. On failure pid is set to -1, because its value is
    // not reliable then.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int wait_for_exit(pid_t& pid, std::chrono::milliseconds limit)
{
    // The exit is checked before the deadline, so a limit of 0 still looks once. Otherwise the
    // check repeats every 50 ms.
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // A pid of 0 or below means the child was already reaped or never started.
        if (pid <= 0) return -1;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= until) return still_running;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void kill_child(pid_t& pid)
{
    // A child that has already ended is reaped by this check and is never signalled.
    if (wait_for_exit(pid, std::chrono::milliseconds(0)) != still_running) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}
