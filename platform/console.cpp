/*
 * Console calls map straight onto the C standard streams.
 */
#include "platform/console.h"

#include <cstdio>
#include <cstring>
#include <vector>

void platform_open_console()
{
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

void platform_write_output(const char* text)
{
    std::fputs(text, stdout);
}

void platform_write_error(const char* text)
{
    std::fputs(text, stderr);
}

std::string platform_read_line(size_t max_length)
{
    std::vector<char> line(max_length + 1, 0);
    // End of input or a read error returns empty; a longer line leaves its rest for the next read.
    if (std::fgets(line.data(), static_cast<int>(line.size()), stdin) == nullptr) return {};
    size_t length = std::strlen(line.data());
    if (length > 0 && line[length - 1] == '\n') --length;
    return std::string(line.data(), length);
}
