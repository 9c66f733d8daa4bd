// The demonstration program: it proves the engine's spine from start-up to a clean end.
#include "marlune.h"

#include <cstdio>

namespace {

double show_status()
{
    StringValue line = StringValue("Marlune on ") + platform_info("") + ", language " + platform_info("LOCALE") +
                       ", dice " + random_integer(6) + ", elapsed " + elapsed_ms() + " ms\n";
    console_write(line);
    return 0;
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 800;
    engine.screen_height = 600;
    engine.window_title = "Marlune";
}

const RoutineEntry program_routines[] = {
    {show_status, "ShowStatus"},
    {nullptr, nullptr},
};

void program_main()
{
    call_by_name("ShowStatus");
    sleep_ms(50);
    call_by_name("ShowStatus");
    console_write(StringValue("Error log: ") + error_log_path().c_str() + "\n");
    // Frames until Esc, Alt+F4 or the close box ends the program.
    for (;;) present_frame();
}
