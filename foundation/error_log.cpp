#include "foundation/error_log.h"

#include "foundation/name_text.h"
#include "foundation/system_commands.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/paths.h"


std::string error_log_path()
{
    return platform_temp_directory() + "ErrorLog.txt";
}

// Appends the text and CR LF; tries five times, 10 ms apart, then drops the line.
void append_log_line(const char* text)
{
    std::string path = error_log_path();
    make_forward_slashes(path);
    std::string line = std::string(text ? text : "") + "\r\n";
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A memory file name is never a place to write a log to.
        if (path.rfind("mem://", 0) != 0 && platform_append_private_file(path.c_str(), line.data(), line.size()))
            return;
        platform_sleep_ms(10);
    }
}

void delete_error_log()
{
    platform_delete_file(error_log_path().c_str());
}
