/*
 * Answers path questions from the environment, the working directory and Linux's /proc/self files.
 * The string results come back empty when the system call fails, except the temporary directory,
 * which always has a value.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

std::string platform_temp_directory()
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir != nullptr && dir[0] != 0) ? dir : "/tmp";
    // For example, a TMPDIR of "/var/tmp" gives "/var/tmp/".
    if (path.back() != '/') path += '/';
    return path;
}

std::string platform_executable_path()
{
    char path[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    return std::string(path, static_cast<size_t>(n));
}

std::string platform_current_directory()
{
    char path[PATH_MAX];
    if (getcwd(path, sizeof path) == nullptr) return {};
    return path;
}

bool platform_set_current_directory(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

std::string platform_command_line()
{
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string raw;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) raw.append(chunk, static_cast<size_t>(n));
    close(fd);

    std::string line;
    size_t start = 0;
    while (start < raw.size()) {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        std::string argument = raw.substr(start, end - start);
        if (!line.empty()) line += ' ';
        // Empty arguments become "" so they still count. For example, a, "b c" and an empty
        // argument give a "b c" "".
        if (argument.empty() || argument.find_first_of(" \t") != std::string::npos)
            line += '"' + argument + '"';
        else
            line += argument;
        // Steps past the NUL that ends each argument.
        start = end + 1;
    }
    return line;
}
