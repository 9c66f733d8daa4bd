// Frame presentation, the window procedure, pausing and the waiting commands.
#pragma once

#include "foundation/program.h"
#include "platform/window.h"

#include <functional>

class GraphicsDevice;

// The show-screen command: activation on request, the pause loop, the keyboard poll with the
// Esc and Alt+F4 checks, the message pump, the swap with pacing, and 2D set up for the next frame.
void present_frame();
// Swaps, clears and waits for the device's next frame time, pumping messages meanwhile.
void present_and_pace(GraphicsDevice& device, ProgramRoutine callback);
// Takes every waiting event through the window procedure; with a callback, the callback runs
// before each event is taken.
void pump_messages(ProgramRoutine callback);
// Looks "MRL_WIN32_MSG" up once per run; the routine, or null when the program has none.
ProgramRoutine resolve_window_message_callback();
// Calls the program's "MRL_WIN32_MSG" once, when it has one.
void call_window_message_routine();
void window_procedure(WindowEventKind kind);

// The next frame time after a frame presented at now: one interval on, at most one more to catch
// up, else the present time plus one interval.
double next_frame_time_after(double next_frame_time, double interval, double now);
// Waits until at most 1 ms remains before the frame time: sleeps while more than 7 ms remain
// (waking 3 ms early), pumps without sleeping below that. Returns the clock's last reading.
double wait_for_frame_time(double frame_time, const std::function<double()>& clock,
                           const std::function<void(int)>& sleep, const std::function<void()>& pump);

void set_paused(double state);
void set_auto_pause(double on);
void set_escape_ends_program(double on);
double get_escape_ends_program();
void* get_window_handle();

// Returns after about 75 ms, or as soon as a key, the mouse or a joystick shows input.
void wait_for_any_input_briefly();
void wait_for_key();
void wait_for_mouse_click();

void set_screen_mode(double width, double height, double fullscreen);
void set_pointer_visible(double visible);
// Other programs' windows keep their places around a mode change on this platform.
void save_window_placements();
void restore_window_placements();
void restore_window_placements_twice();
void hide_main_window();
