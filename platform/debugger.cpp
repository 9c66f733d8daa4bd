/*
 * Routes each debugger message to the file MARLUNE_DEBUG_CHANNEL names, else to stderr while a
 * tracer is attached, else nowhere; both are checked anew on each call.
 */
#include "platform/debugger.h"

#include "platform/file_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* channel_file()
{
    const char* path = std::getenv("MARLUNE_DEBUG_CHANNEL");
    return (path != nullptr && path[0] != 0) ? path : nullptr;
}

bool tracer_attached()
{
    // A nonzero TracerPid means some process traces this one; no such line or no readable file
    // counts as untraced.
    FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr) return false;
    char line[256];
    bool traced = false;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            traced = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

}  // namespace

bool platform_debugger_attached()
{
    return channel_file() != nullptr || tracer_attached();
}

void platform_debugger_output(const char* message)
{
    std::string line = message;
    // An empty message still writes a line.
    if (line.empty() || line.back() != '\n') line += '\n';
    if (const char* path = channel_file()) {
        platform_append_private_file(path, line.data(), line.size());
    } else if (tracer_attached()) {
        std::fputs(line.c_str(), stderr);
    }
}
