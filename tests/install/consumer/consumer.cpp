// A program built outside the engine's tree against an installed engine: it draws, reads the
// colour back, and reads a line of its packed media.
#include <marlune/marlune.h>

#include <cstdio>

void apply_program_settings()
{
    engine.screen_width = 320;
    engine.screen_height = 240;
    engine.window_title = "consumer";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    StringValue greeting;
    read_table_line("greeting.txt", 0, greeting);
    clear_screen(-1);
    draw_rectangle(0, 0, 320, 240, 0x3366cc);
    std::printf("%s\npixel %06x\n", greeting.c_str(), static_cast<unsigned>(get_pixel(10, 10)) & 0xffffffu);
    std::fflush(stdout);
}
