/*
 * Starts and ends the engine. window_entry installs the routine table, reads the command line and
 * settings, and calls initialise_engine. It then runs the main routine and ends with end_program.
 * initialise_engine builds the device (window and GL context), the scene, input, sound and file
 * resolvers, presents a first frame and loads the default font. shutdown_engine releases these in
 * a fixed order, and end_program always exits with code 0.
 */
#include "runtime/lifecycle.h"

#include "files/channels.h"
#include "files/file_resolver.h"
#include "files/line_table.h"
#include "foundation/engine_state.h"
#include "foundation/error_log.h"
#include "foundation/last_error.h"
#include "foundation/name_text.h"
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "gfx2d/font_loading.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/screen_commands.h"
#include "gfx3d/scene/scene.h"
#include "media/input_devices.h"
#include "net/network_shutdown.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "runtime/frame.h"
#include "runtime/program_commands.h"
#include "runtime/routines.h"
#include "runtime/window_commands.h"
#include "runtime/window_messages.h"
#include "sound/movie.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"
#include "values/math_commands.h"
#include "values/random.h"

#include <cstdio>
#include <cstdlib>

// "C:\games\run.exe" becomes "C:/games"; a path with no slash gives an empty string.
std::string program_directory()
{
    std::string path = platform_executable_path();
    make_forward_slashes(path);
    size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

namespace {

// The lower layers end the program and present the device's first frame through these.
void install_runtime_hooks()
{
    // Installed first, so the lower layers can end the program or present a frame during start-up.
    set_program_ending([] { end_program(); });
    set_frame_presenter([](GraphicsDevice& device) { present_and_pace(device, nullptr); });
}

}  // namespace

int initialise_engine(int show_mode, const StringValue& title)
{
    install_runtime_hooks();
    delete_error_log();
    engine.auto_pause = true;
    timer_init();
    append_log_line("Init GFX");

    engine.device = new GraphicsDevice;
    if (!engine.device->Create(nullptr, engine.screen_width, engine.screen_height, 0, engine.frame_rate_limit,
                               engine.multisample)) {
        // Every command after this point expects a device: the program cannot run without one.
        std::string reason = "Window creation failed: " + platform_last_error();
        delete engine.device;
        engine.device = nullptr;
        append_log_line(reason.c_str());
        platform_write_error((reason + "\n").c_str());
        return 0;
    }
    engine.main_window = engine.device->window;
    platform_set_window_title(engine.main_window, title.c_str());
    engine.window_title = title;
    // The random generator is seeded from the elapsed milliseconds at start-up.
    seed_random(static_cast<int32_t>(elapsed_ms()));

    engine.scene = new Scene(engine.device);
    engine.input = new InputDevices;
    engine.sound = new SoundDevice;
    // sound_slot_count slots are allocated; shutdown_engine frees them with delete[].
    engine.sound_table = new SoundSlot[sound_slot_count];
    if (engine.fullscreen) {
        engine.device->EnterFullscreen();
    } else {
        engine.device->SetWindowed();
    }
    engine.input->InitInput(engine.main_window, nullptr, engine.mouse_hidden != 0);
    engine.input->window = engine.main_window;
    engine.sound->InitSound();
    // Movie playback pumps messages through the same routine as the main loop.
    set_movie_message_pump(pump_with_window_message_routine);

    engine.current_font = 0;
    create_file_resolvers(platform_executable_path());
    std::string directory = program_directory();
    // The working directory becomes the program's own folder, so relative file names are looked up
    // from there.
    if (!directory.empty()) platform_set_current_directory(directory);

    // The clocks are set so the first present has sane frame times; they are set again once
    // start-up is done.
    engine.frame_time_now = engine.frame_time_previous = engine.timer_origin = timer_now();
    clear_screen(0);
    // The first frame is presented without a message callback.
    present_and_pace(*engine.device, nullptr);
    engine.device->Setup2D(0, 0, 0, 0);
    load_default_font();

    engine.paused = false;
    platform_show_arrow_cursor(true);
    // The program's clock starts near 0 when its main routine begins.
    double now = timer_now();
    engine.frame_time_now = engine.frame_time_previous = engine.timer_origin = now;
    // Show mode 0 starts the program with its window hidden.
    if (show_mode == 0) {
        hide_main_window();
        platform_hide_window(engine.main_window);
    }
    set_pointer_visible(engine.mouse_hidden == 0);
    append_log_line("Init Finalized");
    return 1;
}

// Offers "MRL_ON_QUIT" once, then releases the engine's objects in their binding order. A second
// call releases nothing twice.
void shutdown_engine()
{
    // The quit routine is offered even when there is no device.
    if (!engine.quit_callback_done) {
        engine.quit_callback_done = true;
        call_by_name("MRL_ON_QUIT");
    }
    // A second call, or a start-up that failed, stops here.
    if (engine.device == nullptr) return;
    append_log_line("Shut down MRL");
    stop_music();

    std::string directory = program_directory();
    if (!directory.empty()) platform_set_current_directory(directory);
    // Open channels are closed and the line table is written back before the network and devices
    // go.
    close_all_channels();
    write_back_line_table();
    shutdown_network();

    if (engine.input != nullptr) {
        engine.input->ShutdownInput();
        delete engine.input;
        engine.input = nullptr;
    }
    // The slots go first: their samples belong to the open output.
    delete[] engine.sound_table;
    engine.sound_table = nullptr;
    delete engine.sound;
    engine.sound = nullptr;
    delete engine.device;
    engine.device = nullptr;
    // The scene's GL names went with the device's context.
    if (engine.scene != nullptr) {
        // The device pointer is cleared before deletion, because the device is already gone.
        engine.scene->device = nullptr;
        delete engine.scene;
        engine.scene = nullptr;
    }
    release_file_resolvers();
    // The window went with the device.
    engine.main_window = nullptr;
    append_log_line("mrl is shut down");
}

// Logs the end position in debug mode, shuts down and exits with code 0, errors included.
void end_program()
{
    if (engine.debug_mode) {
        char number[16];
        append_log_line("-End On Line");
        // Logged in this order: error code, error line minus one, current line, current module.
        for (int32_t value : {engine.last_error_code, engine.last_error_line - 1, engine.current_source_line,
                              engine.current_source_module}) {
            std::snprintf(number, sizeof number, "%d", value);
            append_log_line(number);
        }
    }
    shutdown_engine();
    // All output streams are flushed before the process exits.
    std::fflush(nullptr);
    std::exit(0);
}

void window_entry(const ProgramDefinition& program, int show_mode)
{
    set_routine_table(program.routines);
    engine.command_line = platform_command_line().c_str();
    program.apply_settings();
    // A start-up that fails also exits with code 0, after the reason has been logged and printed.
    if (initialise_engine(show_mode, engine.window_title) == 0) {
        std::fflush(nullptr);
        std::exit(0);
    }
    // The error and line records are reset before the main routine runs.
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
