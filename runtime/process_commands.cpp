#include "runtime/process_commands.h"

#include "foundation/engine_state.h"
#include "foundation/name_text.h"
#include "gfx2d/graphics_device.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "runtime/frame.h"
#include "runtime/program_commands.h"
#include "runtime/window_commands.h"

#include <cstdlib>

// An empty name gives every variable, one "name=value" line each.
StringValue get_environment(const StringValue& name)
{
    if (name.empty()) return platform_environment_block().c_str();
    bool found = false;
    return platform_get_environment(name.c_str(), &found).c_str();
}

void set_environment(const StringValue& name, const StringValue& value)
{
    platform_set_environment(name.c_str(), value.c_str());
}

// 1 when the process started; with wait, exit_code gets its exit code.
double run_process(const StringValue& command_line, double wait, double /*show*/, double* exit_code)
{
    // There is no window of another program to show or hide here; show is accepted and ignored.
    *exit_code = 0;
    int code = 0;
    if (!platform_run_process(command_line.c_str(), wait != 0, &code)) return 0;
    if (wait != 0) *exit_code = code;
    return 1;
}

void end_and_run(const StringValue& command_line)
{
    shutdown_engine();
    double ignored = 0;
    run_process(command_line, 0, 1, &ignored);
    std::exit(0);
}

void shell_open_and_end(const StringValue& target)
{
    shutdown_engine();
    platform_shell_open(target.c_str());
    end_program();
}

// The chosen file with "/" separators, or "NO_FILE".
StringValue file_request(double open, const StringValue& filter)
{
    std::string directory = platform_current_directory();
    hide_main_window();
    std::string chosen = platform_file_dialog(open != 0, filter.c_str(), directory);
    platform_set_current_directory(directory);
    if (engine.device != nullptr) {
        if (engine.fullscreen) {
            set_screen_mode(engine.screen_width, engine.screen_height, 1);
        } else {
            engine.device->SetWindowed();
        }
    }
    make_forward_slashes(chosen);
    return chosen.empty() ? StringValue("NO_FILE") : StringValue(chosen.c_str());
}
