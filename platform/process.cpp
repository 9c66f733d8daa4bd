#include "platform/process.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts argv[0] with its arguments; returns the child's id or -1.
pid_t spawn(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

bool wait_for(pid_t pid, int* exit_code)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    if (WIFEXITED(status)) *exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) *exit_code = 128 + WTERMSIG(status);
    return true;
}

// Starts a program nobody will wait for: a short-lived shell puts it in the background and exits,
// so the program is handed to init and leaves no zombie behind.
bool spawn_detached(const std::vector<std::string>& arguments)
{
    std::vector<std::string> shell = {"/bin/sh", "-c", "\"$@\" &", "sh"};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    pid_t pid = spawn(shell);
    int code = 0;
    return pid >= 0 && wait_for(pid, &code) && code == 0;
}

bool program_installed(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The first word of a command line made of plain words only (names, paths, options: nothing the
// shell would expand, redirect or parse), so that word is the program the shell starts; empty for
// any other line.
std::string plain_first_word(const std::string& command_line)
{
    for (char c : command_line) {
        bool plain = std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_./+,:@% \t", c) != nullptr;
        if (!plain || c == 0) return {};
    }
    size_t start = command_line.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    return command_line.substr(start, command_line.find_first_of(" \t", start) - start);
}

// Whether the shell could start this first word: a path must name an executable file; a name must
// be a builtin, keyword or program on PATH.
bool shell_can_start(const std::string& word)
{
    if (word.find('/') != std::string::npos) {
        struct stat info;
        return stat(word.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && access(word.c_str(), X_OK) == 0;
    }
    pid_t pid = spawn({"/bin/sh", "-c", "command -v -- \"$1\" >/dev/null 2>&1", "sh", word});
    int code = 1;
    return pid >= 0 && wait_for(pid, &code) && code == 0;
}

}  // namespace

bool platform_run_process(const std::string& command_line, bool wait, int* exit_code)
{
    // The shell itself always starts, so a missing program would only show as its exit code 127;
    // asking first lets a program that cannot be started be reported as such, waited for or not.
    // A line with shell syntax stays the shell's to run, fallbacks included.
    std::string first_word = plain_first_word(command_line);
    if (!first_word.empty() && !shell_can_start(first_word)) return false;
    if (!wait) return spawn_detached({"/bin/sh", "-c", command_line});
    pid_t pid = spawn({"/bin/sh", "-c", command_line});
    return pid >= 0 && wait_for(pid, exit_code);
}

void platform_shell_open(const std::string& target)
{
    spawn_detached({"xdg-open", target});
}

std::string platform_file_dialog(bool open, const std::string& filter, const std::string& directory)
{
    if (!program_installed("zenity")) return {};
    std::vector<std::string> arguments = {"zenity", "--file-selection"};
    if (!open) arguments.push_back("--save");
    if (!directory.empty()) arguments.push_back("--filename=" + directory + "/");
    // description|pattern|description|pattern: zenity takes "description | pattern pattern".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= filter.size() && !filter.empty()) {
        size_t end = filter.find('|', start);
        if (end == std::string::npos) end = filter.size();
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        arguments.push_back("--file-filter=" + parts[i] + " | " + patterns);
    }

    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    pid_t pid = spawn(arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    std::string chosen;
    if (pid >= 0) {
        char chunk[1024];
        ssize_t n;
        while ((n = read(pipe_ends[0], chunk, sizeof chunk)) > 0) chosen.append(chunk, static_cast<size_t>(n));
        int code = 0;
        wait_for(pid, &code);
        if (code != 0) chosen.clear();
    }
    close(pipe_ends[0]);
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    return chosen;
}

std::string platform_get_environment(const std::string& name, bool* found)
{
    const char* value = std::getenv(name.c_str());
    *found = value != nullptr;
    return value ? value : "";
}

std::string platform_environment_block()
{
    std::string block;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        block += *entry;
        block += '\n';
    }
    return block;
}

void platform_set_environment(const std::string& name, const std::string& value)
{
    // An empty value removes the variable, as the runtime's putenv("NAME=") does.
    if (name.empty() || name.find('=') != std::string::npos) return;
    if (value.empty()) unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
}
