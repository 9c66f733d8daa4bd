// A program that reads typed lines on its own display; the keys come from xdotool in the
// background while the program waits in the input line.
#include "marlune.h"

#include <cstdio>
#include <string>

namespace {

// Each key held for a while and released, so every frame's keyboard poll sees it.
void type_later(const std::string& keys)
{
    std::string script = "xdotool sleep 0.5";
    size_t start = 0;
    while (start < keys.size()) {
        size_t end = keys.find(' ', start);
        if (end == std::string::npos) end = keys.size();
        const std::string key = keys.substr(start, end - start);
        script += " keydown " + key + " sleep 0.15 keyup " + key + " sleep 0.15";
        start = end + 1;
    }
    double ignored;
    run_process(script.c_str(), 0, 0, &ignored);
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 160;
    engine.screen_height = 120;
    engine.frame_rate_limit = 100;
    engine.window_title = "line input";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 0; i < 3; ++i) present_frame();
    // A line that keeps its starting text, then loses it and more to Backspace.
    type_later("x BackSpace BackSpace BackSpace BackSpace 4 2 Return");
    std::printf("text [%s]\n", input_line("ab", 10, 10).c_str());
    type_later("1 7 Return");
    std::printf("integer %d\n", input_line_integer("", 10, 30));
    type_later("2 period 5 Return");
    std::printf("number %g\n", input_line_number("", 10, 50));
}
