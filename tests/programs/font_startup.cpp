// Reports the font that start-up left in font 0: its image size and the width of a text.
#include "marlune.h"

#include <cstdio>

void apply_program_settings()
{
    engine.screen_width = 64;
    engine.screen_height = 48;
    engine.window_title = "font start-up";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    int32_t cell_width = 0, cell_height = 0;
    font_size(cell_width, cell_height);
    std::printf("font %d: cells %d x %d, \"AB\" %d wide\n", engine.current_font, cell_width, cell_height,
                text_width("AB", 1));
}
