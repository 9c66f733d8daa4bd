/*
 * Presents frames and paces them to the frame-rate limit. present_frame is the per-frame command:
 * it handles activation and the pause loop, runs the keyboard checks and the message pump, and
 * calls present_and_pace to finish the surface, swap, clear and wait. Afterwards it resets the 2D
 * drawing state. The two timing helpers are pure: clock, sleep and pump are passed in. Pacing
 * state is kept on the device as next_frame_time and frame_interval.
 */
#include "runtime/frame.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "gfx2d/backgrounds.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/surfaces.h"
#include "gfx3d/drawing/shadows.h"
#include "gfx3d/scene/scene.h"
#include "gfx3d/shader_commands.h"
#include "gfx3d/shader_use.h"
#include "gfx3d/texture_commands.h"
#include "media/input_devices.h"
#include "platform/console.h"
#include "runtime/program_commands.h"
#include "runtime/window_commands.h"
#include "runtime/window_messages.h"
#include "sound/music.h"

#include <GL/gl.h>

#include <string>

double next_frame_time_after(double next_frame_time, double interval, double now)
{
    // With next 1000 and interval 16: now 1010 gives 1016; now 1020 gives 1032 (one catch-up
    // step); now 1040 gives 1056 (now plus one interval).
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
        // Example: frame time 1020 at now 1000 leaves 20, so it sleeps 17. If the clock then reads
        // 1017, 3 remain and it pumps without sleeping until 1 or less is left. A time already
        // past returns after a single pump.
        if (remaining > 7) {
            sleep(static_cast<int>(remaining - 3));
        } else if (remaining <= 1) {
            return now;
        }
    }
}

void present_and_pace(GraphicsDevice& device, ProgramRoutine callback)
{
    // The surface is finished and 2D is set up before the swap, so the frame shown is complete.
    FinishSurface(device);
    device.Setup2D(0, 0, 0, 0);
    platform_gl_swap(device.window);

    // Clearing happens after the swap, which prepares the next frame. Depth is cleared only once
    // per request, and the flag is reset.
    GLbitfield mask = 0;
    if (device.clear_each_frame) mask |= GL_COLOR_BUFFER_BIT;
    if (device.clear_depth_once) {
        device.clear_depth_once = 0;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask != 0) glClear(mask);

    double now = wait_for_frame_time(
        device.next_frame_time, timer_now, [](int ms) { sleep_ms(ms); }, [callback] { pump_messages(callback); });
    // With no interval, next_frame_time stays behind the clock, so later waits return at once and
    // the frame rate is unlimited.
    if (device.frame_interval > 0) {
        device.next_frame_time = next_frame_time_after(device.next_frame_time, device.frame_interval, now);
    }
}

// The show-screen command: activation on request, the pause loop, the keyboard poll with the
// Esc and Alt+F4 checks, the message pump, the swap with pacing, and 2D set up for the next frame.
void present_frame()
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;

    // This runs before the pause loop, so an activation request from debug_break also ends a
    // pause.
    if (engine.activation_requested) {
        platform_write_output("activate\n");
        platform_show_window(engine.main_window);
        platform_raise_window(engine.main_window);
        platform_write_output("ok\n");
        engine.activation_requested = false;
    }

    engine.frame_time_previous = engine.frame_time_now;
    engine.frame_time_now = elapsed_ms();

    if (engine.paused) {
        platform_write_output("pause loop in showscreen\n");
        // Polls every 200 ms, keeping music and messages going, until the pause ends or activation
        // is requested.
        while (engine.paused && !engine.activation_requested) {
            music_loop_check();
            pump_with_window_message_routine();
            sleep_ms(200);
        }
        platform_write_output("pause ended\n");
    }

    poll_keyboard_and_mark_movement_stale();
    end_on_escape();
    // Alt+F4 ends the program whatever the escape check says.
    if (key_is_down(56) && key_is_down(62)) end_program();
    // A shadow pass left open darkens its pixels now, into the frame about to be shown.
    if (engine.scene != nullptr) close_shadow_pass(engine.scene->shadow_pass, *device, engine.scene->cull_mode);

    music_loop_check();
    pump_with_window_message_routine();
    present_and_pace(*device, resolve_window_message_callback());

    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    device->current_alpha = 1.0f;
    glColor4f(1, 1, 1, 1);
    DrawBackground(*device, 0);
    device->Setup2D(0, 0, 0, 0);
    set_texture_variant(0);
    use_shader(-1);
    // The 2D state, background 0, texture variant and shader are all reset after the swap, so each
    // frame starts the same.
    count_presented_frame();
}

