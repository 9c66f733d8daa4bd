// A program that exercises the file commands as a whole process; FILES_MODE picks what it does.
#include "marlune.h"
#include "files/file_resolver.h"
#include "files/memory_files.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

double on_quit()
{
    // Registered below as MRL_ON_QUIT. It reports the engine's last error code and flushes so the
    // line is written before the process ends.
    std::printf("quit with error %d\n", engine.last_error_code);
    std::fflush(stdout);
    return 0;
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 320;
    engine.screen_height = 240;
    engine.window_title = "files";
}

// The table ends with a null entry.
const RoutineEntry program_routines[] = {
    {on_quit, "MRL_ON_QUIT"},
    {nullptr, nullptr},
};

void program_main()
{
    StringValue mode = get_environment("FILES_MODE");
    if (mode == "resolve") {
        // Prints each resolved file of FILES_NAMES (separated by ";") or "missing".
        std::string names = get_environment("FILES_NAMES").c_str();
        size_t start = 0;
        // Splitting on ';' keeps empty pieces: "a;;b" yields "a", "" and "b", and an empty
        // FILES_NAMES yields one empty name. The loop stops once start passes the end.
        while (start <= names.size()) {
            size_t end = names.find(';', start);
            if (end == std::string::npos) end = names.size();
            std::string name = names.substr(start, end - start);
            std::vector<uint8_t> bytes;
            if (read_resolved_file(name.c_str(), bytes))
                std::printf("%s: [%s]\n", name.c_str(), std::string(bytes.begin(), bytes.end()).c_str());
            else
                std::printf("%s: missing\n", name.c_str());
            start = end + 1;
        }
        std::string path;
        // After the names, a path for "music.ogg" is printed only if stream_resolver resolves one.
        if (stream_resolver().resolve("music.ogg", path, false)) std::printf("stream: %s\n", path.c_str());
        std::fflush(stdout);
    } else if (mode == "fatal") {
        // Each step ends the program; "survived" must never be printed.
        StringValue step = get_environment("FILES_STEP");
        StringValue folder = get_environment("FILES_DIR");
        // The steps are tested one after another, so an unknown step runs none of them and prints
        // "survived".
        if (step == "channel_out_of_range") channel_read_uint8(8);
        if (step == "close_out_of_range") close_channel(-1);
        if (step == "read_closed_channel") channel_read_uint8(0);
        if (step == "position_out_of_range") channel_position(8);
        if (step == "seek_out_of_range") channel_seek(-1, 0, 0);
        if (step == "line_past_end") {
            open_channel(0, folder + "one_line.txt", 1);
            // The first line is printed and flushed before the second read, so it reaches the
            // output even when that read ends the program.
            std::printf("line [%s]\n", channel_read_line(0).c_str());
            std::fflush(stdout);
            channel_read_line(0);
        }
        if (step == "short_disk_read") {
            open_channel(0, folder + "one_line.txt", 1);
            channel_read_double(0);
        }
        if (step == "write_memory_channel") {
            // The trailing () zero-fills the four bytes handed over to the memory file.
            std::unique_ptr<uint8_t[]> bytes(new uint8_t[4]());
            open_channel(0, memory_file_name(register_memory_file(std::move(bytes), 4)).c_str(), 1);
            channel_write_int8(0, 1);
        }
        std::printf("survived %s\n", step.c_str());
    } else if (mode == "line_table") {
        StringValue folder = get_environment("FILES_DIR");
        write_table_line(folder + "table.txt", 2, "written before the end");
    }
}
