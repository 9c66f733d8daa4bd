// A program that plays sound through the engine's start-up: SOUND_MODE "music" plays SOUND_FILE
// as looping music while it presents frames for 1.6 seconds, then waits 0.4 s; "movie" plays SOUND_FILE as a movie
// (looping when SOUND_LOOP is 1) and reports what the command returned.
#include "marlune.h"

#include <cstdio>

void apply_program_settings()
{
    engine.screen_width = 160;
    engine.screen_height = 120;
    engine.frame_rate_limit = 100;
    engine.window_title = "sound";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    StringValue mode = get_environment("SOUND_MODE");
    StringValue file = get_environment("SOUND_FILE");
    if (mode == "music") {
        play_music(file, 1);
        std::printf("music error %d\n", engine.last_error_code);
        double end = elapsed_ms() + 1600;
        while (elapsed_ms() < end) present_frame();
        // Time for a late audio thread to play what it was given before shutdown stops it.
        sleep_ms(400);
    } else if (mode == "movie") {
        present_frame();
        double result = play_movie(file, get_environment("SOUND_LOOP") == "1" ? 1 : 0);
        std::printf("movie returned %g\n", result);
        std::fflush(stdout);
    }
}
