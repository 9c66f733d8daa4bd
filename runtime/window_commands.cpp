/*
 * Carries the window and pause commands against the shared engine state: pausing and its routines,
 * the escape check, screen mode and pointer visibility, hiding the main window, and calling the
 * program's window-message routine. set_screen_mode changes the device mode, reapplies pointer
 * visibility through set_pointer_visible, points the engine and input at the device's window and
 * presents five frames.
 */
#include "runtime/window_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/graphics_device.h"
#include "media/input_devices.h"
#include "platform/window.h"
#include "runtime/frame.h"
#include "runtime/program_commands.h"
#include "runtime/routines.h"
#include "runtime/window_messages.h"

void set_paused(double state)
{
    bool pausing = state != 0;
    // A non-zero state pauses. MRL_ON_PAUSE or MRL_ON_RESUME runs only when the state really
    // changes, so pausing twice calls the routine once.
    if (pausing != engine.paused) {
        engine.paused = pausing;
        call_by_name(pausing ? "MRL_ON_PAUSE" : "MRL_ON_RESUME");
    }
    engine.paused = pausing;
}

void set_auto_pause(double on)
{
    engine.auto_pause = on != 0;
}

void set_escape_ends_program(double on)
{
    engine.escape_ends_program = on != 0;
}

double get_escape_ends_program()
{
    return engine.escape_ends_program ? 1 : 0;
}

void* get_window_handle()
{
    return engine.main_window;
}

void set_screen_mode(double width, double height, double fullscreen)
{
    // Width and height are truncated and stored before the device check, so they are kept even
    // with no device.
    engine.screen_width = truncate_to_int32(width);
    engine.screen_height = truncate_to_int32(height);
    engine.fullscreen = fullscreen != 0;
    if (engine.device == nullptr) return;
    engine.device->ChangeMode(engine.screen_width, engine.screen_height, 0, engine.fullscreen != 0);
    // Visibility is reapplied after the mode change, shown when there is no input device.
    set_pointer_visible(engine.input == nullptr || engine.input->cursor_visible);
    engine.main_window = engine.device->window;
    if (engine.input != nullptr) engine.input->window = engine.device->window;
    for (int i = 0; i < 5; ++i) present_frame();
}

void set_pointer_visible(double visible)
{
    bool show = visible != 0;
    InputDevices* input = engine.input;
    // Level 6 when shown and 5 when hidden, set only with a mouse device.
    if (input != nullptr && input->mouse_device) input->mouse_cooperative_level = show ? 6 : 5;
    // A hidden pointer reports relative movement, with or without the exclusive mouse.
    platform_set_relative_mouse(!show);
    // The pointer is warped to the stored position only when it goes from hidden to shown.
    if (input != nullptr && show && !input->cursor_visible) {
        platform_warp_mouse(input->window, input->mouse_x, input->mouse_y);
    }
    platform_show_arrow_cursor(show);
    if (input != nullptr) input->cursor_visible = show ? 1 : 0;
}

// Other programs' windows keep their places around a mode change on this platform.
void save_window_placements()
{
}

void restore_window_placements()
{
}

void restore_window_placements_twice()
{
}

void hide_main_window()
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr || device->window == nullptr) return;
    // Fullscreen is left before hiding, and the flag is cleared whether or not it was set.
    if (device->full_screen) platform_leave_fullscreen(device->window);
    platform_hide_window(device->window);
    device->full_screen = 0;
}

// Calls the program's "MRL_WIN32_MSG" once, when it has one.
void call_window_message_routine()
{
    // Shares the engine's one-time lookup, so the name is searched at most once per run.
    if (ProgramRoutine routine = resolve_window_message_callback()) routine();
}
