/*
 * Shows each frame and paces it, routes window events, and carries the pause, pointer, screen-mode
 * and waiting commands, all through the shared engine state. present_frame is the centre: it
 * handles activation and the pause loop, polls the keyboard for the end keys, closes an open
 * shadow pass and pumps messages. It then hands off to present_and_pace, which swaps, clears and
 * waits for the frame time while still pumping. pump_messages feeds each event to
 * window_procedure, which turns focus changes into automatic pausing and a close request into the
 * program's end. The program's MRL_WIN32_MSG routine is looked up once and kept in the engine, so
 * a pump must resolve it before present_and_pace reads it.
 */
#include "runtime/presentation.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/timer.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/scene.h"
#include "gfx3d/scene_commands.h"
#include "gfx3d/shader_use.h"
#include "gfx3d/shadows.h"
#include "media/input_devices.h"
#include "platform/console.h"
#include "runtime/lifecycle.h"
#include "runtime/routines.h"

#include <GL/gl.h>

#include <string>

namespace {

void poll_keyboard_and_mark_movement_stale()
{
    if (engine.input == nullptr) return;
    engine.input->PollKeyboard();
    engine.input->movement_stale = 1;
}

bool key_is_down(int key)
{
    // False whenever there is no input device, so the end-key checks simply pass when there is no
    // input.
    return engine.input != nullptr && engine.input->KeyDown(key) != 0;
}

// Esc, and key 129, end the program while the escape check is on.
void end_on_escape()
{
    if (!engine.escape_ends_program) return;
    // end_program does not return, so the key 1 check is reached only when key 129 is up.
    if (key_is_down(129)) end_program();
    if (key_is_down(1)) end_program();
}

void pump_with_window_message_routine()
{
    // The callback is resolved on every pump, but the name lookup behind it runs only once per
    // run.
    pump_messages(resolve_window_message_callback());
}

void set_title(const char* suffix)
{
    if (engine.main_window == nullptr) return;
    // For example, the suffix " <pause>" turns a title of Game into "Game <pause>", and an empty
    // suffix gives back the plain title.
    std::string title = std::string(engine.window_title.c_str()) + suffix;
    platform_set_window_title(engine.main_window, title.c_str());
}

bool any_joystick_input()
{
    // Dereferences the input device without a check, so callers must already have made sure
    // engine.input is set.
    InputDevices& input = *engine.input;
    // Joysticks are checked from the last index down, stopping at the first one that shows input.
    for (int index = input.joystick_count - 1; index >= 0; --index) {
        JoystickState state = input.ReadJoystick(index);
        for (uint8_t button : state.buttons) {
            if (button != 0) return true;
        }
        for (int axis = 0; axis < 3; ++axis) {
            double value = input.JoystickAxis(index, axis);
            // A dead zone of 0.1 on each side: an axis at 0.05 is ignored, while one at -0.2
            // counts.
            if (value > 0.1 || value < -0.1) return true;
        }
        if (input.JoystickHatX(index) != 0 || input.JoystickHatY(index) != 0) return true;
    }
    return false;
}

bool any_mouse_button_down()
{
    // Like the joystick check, this needs a non-null input device; only the first three buttons
    // are looked at.
    MouseReading reading = engine.input->ReadMouse();
    return reading.button1 || reading.button2 || reading.button3;
}

// Reads until KeyCharacter gives an empty result, at most 256 times.
void discard_typed_characters()
{
    // A held key yields its character once, so at most one character per held key is waiting.
    for (int i = 0; i < 256 && !engine.input->KeyCharacter().empty(); ++i) {
    }
}

}  // namespace

ProgramRoutine resolve_window_message_callback()
{
    // A state of -1 means not yet looked up. Afterwards it is 1 or 0, and the stored routine, null
    // included, is returned without searching again.
    if (engine.window_message_callback_state == -1) {
        engine.window_message_callback = find_routine("MRL_WIN32_MSG");
        engine.window_message_callback_state = engine.window_message_callback != nullptr ? 1 : 0;
    }
    return engine.window_message_callback;
}

void call_window_message_routine()
{
    // Keeps its own one-time lookup in function statics, apart from the engine's cached callback.
    static bool looked_up = false;
    static ProgramRoutine routine = nullptr;
    if (!looked_up) {
        routine = find_routine("MRL_WIN32_MSG");
        looked_up = true;
    }
    if (routine != nullptr) routine();
}

void pump_messages(ProgramRoutine callback)
{
    // Platform events are gathered first, so the loops below see everything that arrived since the
    // last pump.
    platform_pump_events();
    WindowEventKind kind;
    if (callback != nullptr) {
        while (platform_event_pending()) {
            // The callback runs while an event is still pending, before it is taken; a failed take
            // ends the loop early.
            callback();
            if (!platform_take_event(&kind)) break;
            window_procedure(kind);
        }
    } else {
        while (platform_take_event(&kind)) window_procedure(kind);
    }
}

void window_procedure(WindowEventKind kind)
{
    switch (kind) {
    case WindowEventKind::focus_gained:
        // Focus changes act only outside debug mode and with auto pause on. MRL_ON_RESUME runs
        // only when the program really was paused, so repeated focus events do not repeat it, and
        // MRL_ON_PAUSE below follows the same rule.
        if (!engine.debug_mode && engine.auto_pause) {
            set_title("");
            if (engine.paused) {
                engine.paused = false;
                call_by_name("MRL_ON_RESUME");
            }
            engine.paused = false;
        }
        break;
    case WindowEventKind::focus_lost:
        if (!engine.debug_mode && engine.auto_pause) {
            set_title(" <pause>");
            if (!engine.paused) {
                engine.paused = true;
                call_by_name("MRL_ON_PAUSE");
            }
            engine.paused = true;
        }
        break;
    case WindowEventKind::close_requested:
        // end_program does not return, so this case never reaches the next one.
        end_program();
    case WindowEventKind::other:
        break;
    }
}

double next_frame_time_after(double next_frame_time, double interval, double now)
{
    // With next 100 and interval 10: now 105 gives 110; now 115 gives 120, one catch-up step; now
    // 125 is past both, so the schedule restarts at 135 instead of catching up further.
    double next = next_frame_time + interval;
    if (now > next) next += interval;
    if (now > next) next = now + interval;
    return next;
}

double wait_for_frame_time(double frame_time, const std::function<double()>& clock,
                           const std::function<void(int)>& sleep, const std::function<void()>& pump)
{
    for (;;) {
        pump();
        double now = clock();
        double remaining = frame_time - now;
        // Example with frame time 20: at now 0, 20 ms remain and it sleeps 17; at 17, 3 remain, so
        // it only pumps and loops; at 19.2, 0.8 remain and it returns 19.2. A frame time already
        // passed returns after one pump.
        if (remaining > 7) {
            sleep(static_cast<int>(remaining - 3));
        } else if (remaining <= 1) {
            return now;
        }
    }
}

void present_and_pace(GraphicsDevice& device, ProgramRoutine callback)
{
    // The 2D setup runs before the swap, on the frame still being built.
    device.Setup2D(0, 0, 0, 0);
    platform_gl_swap(device.window);

    GLbitfield mask = 0;
    if (device.clear_each_frame) mask |= GL_COLOR_BUFFER_BIT;
    // Colour is cleared every frame while clear_each_frame is set. Depth is cleared only once
    // after clear_depth_once is set, and that flag is reset here. With neither, glClear is
    // skipped.
    if (device.clear_depth_once) {
        device.clear_depth_once = 0;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask != 0) glClear(mask);

    double now = wait_for_frame_time(
        device.next_frame_time, timer_now, [](int ms) { sleep_ms(ms); }, [callback] { pump_messages(callback); });
    // With an interval of zero or less the frame time never advances, so once it has passed, every
    // later wait returns after one pump.
    if (device.frame_interval > 0) {
        device.next_frame_time = next_frame_time_after(device.next_frame_time, device.frame_interval, now);
    }
}

void present_frame()
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;

    // An activation request shows and raises the window once, writing progress lines to the
    // output, then clears itself; a pending request also ends the pause loop below.
    if (engine.activation_requested) {
        platform_write_output("activate\n");
        platform_show_window(engine.main_window);
        platform_raise_window(engine.main_window);
        platform_write_output("ok\n");
        engine.activation_requested = false;
    }

    // The previous timestamp is kept before the new one is read, so the two bracket the last
    // frame.
    engine.frame_time_previous = engine.frame_time_now;
    engine.frame_time_now = elapsed_ms();

    if (engine.paused) {
        platform_write_output("pause loop in showscreen\n");
        // Pumps every 200 ms. The wait ends when paused is cleared, as window_procedure does on
        // regaining focus, or when an activation is requested.
        while (engine.paused && !engine.activation_requested) {
            pump_with_window_message_routine();
            sleep_ms(200);
        }
        platform_write_output("pause ended\n");
    }

    // Polling comes before the end-key checks so they see this frame's keys.
    poll_keyboard_and_mark_movement_stale();
    end_on_escape();
    // Alt+F4 ends the program whatever the escape check says.
    if (key_is_down(56) && key_is_down(62)) end_program();
    // A shadow pass left open darkens its pixels now, into the frame about to be shown.
    if (engine.scene != nullptr) close_shadow_pass(engine.scene->shadow_pass, *device, engine.scene->cull_mode);

    // This pump also resolves the MRL_WIN32_MSG callback, which the next line reads straight from
    // the engine; swapping the two lines would pace the first frame with a null callback.
    pump_with_window_message_routine();
    present_and_pace(*device, engine.window_message_callback);

    // Blending is switched on then off, leaving it disabled. The colour, alpha, 2D setup, texture
    // variant and shader are then reset so the next frame's drawing starts from the same state.
    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    device->current_alpha = 1.0f;
    glColor4f(1, 1, 1, 1);
    device->Setup2D(0, 0, 0, 0);
    set_texture_variant(0);
    use_shader(-1);
}

void set_paused(double state)
{
    // Any non-zero state pauses, 0.5 included; the pause or resume routine runs only on a real
    // change.
    bool pausing = state != 0;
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

void wait_for_any_input_briefly()
{
    if (engine.input == nullptr) return;
    InputDevices& input = *engine.input;
    int x = 0, y = 0, first = 0, second = 0;
    // The mouse position and two buttons are taken once as a baseline; any later difference ends
    // the wait.
    input.MouseState(&x, &y, &first, &second);
    // Fifteen passes with a 5 ms sleep each give about 75 ms, plus the time spent pumping and
    // polling. Each pass also runs the end-key check, so Esc can end the program while it waits.
    for (int pass = 0; pass < 15; ++pass) {
        pump_with_window_message_routine();
        poll_keyboard_and_mark_movement_stale();
        end_on_escape();
        // Keys 0 to 254 are scanned, and any one held down ends the wait at once.
        for (int key = 0; key < 255; ++key) {
            if (input.KeyDown(key)) return;
        }
        int now_x = 0, now_y = 0, now_first = 0, now_second = 0;
        input.MouseState(&now_x, &now_y, &now_first, &now_second);
        if (now_x != x || now_y != y || now_first != first || now_second != second) return;
        if (any_joystick_input()) return;
        sleep_ms(5);
    }
}

void wait_for_key()
{
    if (engine.input == nullptr) return;
    // Characters typed before the wait are dropped first so they cannot end it, and those left
    // afterwards are dropped so the next reader starts empty.
    discard_typed_characters();
    while (engine.input->KeyCharacter().empty()) {
        pump_with_window_message_routine();
        wait_for_any_input_briefly();
    }
    discard_typed_characters();
}

void wait_for_mouse_click()
{
    // With no input device there is no wait. The first loop lets a button already held be
    // released, so only a new press counts, and the last loop waits for that press to be let go.
    if (engine.input == nullptr) return;
    while (any_mouse_button_down()) sleep_ms(1);
    while (!any_mouse_button_down()) wait_for_any_input_briefly();
    while (any_mouse_button_down()) sleep_ms(1);
}

void set_screen_mode(double width, double height, double fullscreen)
{
    // Width and height are truncated to whole numbers and stored before the device check.
    engine.screen_width = truncate_to_int32(width);
    engine.screen_height = truncate_to_int32(height);
    engine.fullscreen = fullscreen != 0;
    if (engine.device == nullptr) return;
    engine.device->ChangeMode(engine.screen_width, engine.screen_height, 0, engine.fullscreen != 0);
    // Pointer visibility is applied again after the mode change, visible when there is no input
    // device. The engine and input then follow the device's window.
    set_pointer_visible(engine.input == nullptr || engine.input->cursor_visible);
    engine.main_window = engine.device->window;
    if (engine.input != nullptr) engine.input->window = engine.device->window;
    // Five frames are presented in a row, each taking the full show-screen path with its pacing.
    for (int i = 0; i < 5; ++i) present_frame();
}

void set_pointer_visible(double visible)
{
    bool show = visible != 0;
    InputDevices* input = engine.input;
    // The cooperative level is 6 when shown and 5 when hidden, and is set only when there is a
    // mouse device.
    if (input != nullptr && input->mouse_device) input->mouse_cooperative_level = show ? 6 : 5;
    // A hidden pointer reports relative movement, with or without the exclusive mouse.
    platform_set_relative_mouse(!show);
    // The pointer is moved to the stored mouse_x and mouse_y in the input's window only on a
    // change from hidden to shown.
    if (input != nullptr && show && !input->cursor_visible) {
        platform_warp_mouse(input->window, input->mouse_x, input->mouse_y);
    }
    platform_show_arrow_cursor(show);
    if (input != nullptr) input->cursor_visible = show ? 1 : 0;
}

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
    // Fullscreen is left before the window is hidden, and the device's full_screen flag is cleared
    // either way.
    if (device->full_screen) platform_leave_fullscreen(device->window);
    platform_hide_window(device->window);
    device->full_screen = 0;
}
