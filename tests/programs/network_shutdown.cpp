// A program that ends while its peer session runs and sockets stay open: the engine's shutdown
// must stop the session's worker and close everything, and the program still ends normally.
#include "marlune.h"

#include <cstdio>
#include <string>

void apply_program_settings()
{
    engine.screen_width = 320;
    engine.screen_height = 240;
    engine.window_title = "network shutdown";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    double port = get_environment("SESSION_PORT").to_double();
    bool hosted = session_host(port);
    double player = session_create_player("p");
    for (int i = 0; i < 3; ++i) socket_initialise();
    double listener = socket_listen(0);
    std::printf("hosted %d player %d listener %d\n", hosted ? 1 : 0, static_cast<int>(player), listener >= 0 ? 1 : 0);
    std::fflush(stdout);
}
