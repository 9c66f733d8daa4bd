/*
 * Starts and stops the engine around a translated program. window_entry installs the routine table
 * and stores the command line, then applies the settings and initialises. It runs the main routine
 * and then end_program, which in debug mode logs where it stopped, shuts down and exits with
 * status 0. Shutdown calls MRL_ON_QUIT at most once and, if the engine is running, restores the
 * executable's folder as the current directory.
 */
#include "core/lifecycle.h"

#include "core/engine_state.h"
#include "core/error_log.h"
#include "core/routines.h"
#include "core/timer.h"
#include "platform/paths.h"
#include "values/last_error.h"
#include "values/random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::string program_directory()
{
    std::string path = platform_executable_path();
    // Backslashes become slashes so one search finds the last separator on either style, e.g.
    // "C:\game\run.exe" gives "C:/game".
    std::replace(path.begin(), path.end(), '\\', '/');
    size_t cut = path.find_last_of('/');
    // A path without any separator gives an empty string, and callers then leave the current
    // directory alone.
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

int initialise_engine(int /*show_mode*/, const StringValue& title)
{
    delete_error_log();
    engine.auto_pause = true;
    timer_init();
    append_log_line("Init GFX");

    engine.window_title = title;
    engine.running = true;
    seed_random(static_cast<int32_t>(elapsed_ms()));

    engine.current_font = 0;
    std::string directory = program_directory();
    if (!directory.empty()) platform_set_current_directory(directory);

    engine.paused = false;
    // The program's clock starts near 0 when its main routine begins.
    double now = timer_now();
    engine.frame_time_now = engine.frame_time_previous = engine.timer_origin = now;
    append_log_line("Init Finalized");
    return 1;
}

void shutdown_engine()
{
    // The flag is set before the call, so a quit routine that reaches shutdown again does not run
    // itself a second time.
    if (!engine.quit_callback_done) {
        engine.quit_callback_done = true;
        call_by_name("MRL_ON_QUIT");
    }
    // Later calls stop here once running is false.
    if (!engine.running) return;
    append_log_line("Shut down MRL");

    std::string directory = program_directory();
    if (!directory.empty()) platform_set_current_directory(directory);

    engine.running = false;
    engine.main_window = nullptr;
    append_log_line("mrl is shut down");
}

void end_program()
{
    if (engine.debug_mode) {
        char number[16];
        append_log_line("-End On Line");
        // Logged one per line: error code, last error line minus one, current source line, current
        // module.
        for (int32_t value : {engine.last_error_code, engine.last_error_line - 1, engine.current_source_line,
                              engine.current_source_module}) {
            std::snprintf(number, sizeof number, "%d", value);
            append_log_line(number);
        }
    }
    shutdown_engine();
    std::fflush(nullptr);
    std::exit(0);
}

void window_entry(const ProgramDefinition& program, int show_mode)
{
    // The table is in place before settings and the main routine run, so call_by_name can find
    // routines from then on.
    set_routine_table(program.routines);
    engine.command_line = platform_command_line().c_str();
    program.apply_settings();
    initialise_engine(show_mode, engine.window_title);
    // Cleared after initialising, so what end_program logs comes from the main routine.
    engine.last_error_line = 0;
    engine.current_source_line = 0;
    engine.last_error_code = 0;
    program.main_routine();
    end_program();
}

StringValue get_command_line()
{
    return engine.command_line;
}

void set_command_line(const StringValue& line)
{
    engine.command_line = line;
}
