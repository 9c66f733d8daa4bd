// Frame presentation and window: the frame, pausing, the escape check, screen mode, the pointer.
#pragma once

void present_frame();  // Shows the frame: pause loop, Esc and Alt+F4 checks, messages, swap and pacing.
void set_paused(double state);  // Pauses (1) or resumes (0), calling MRL_ON_PAUSE or MRL_ON_RESUME.
void set_auto_pause(double on);  // Pause while the window has lost the focus.
void set_escape_ends_program(double on);  // Esc ends the program (on at start).
double get_escape_ends_program();  // 1 when Esc ends the program.
void* get_window_handle();  // The program's window.
void call_window_message_routine();  // Calls the program's MRL_WIN32_MSG, when it has one.
void set_screen_mode(double width, double height, double fullscreen);  // New window size, or full screen.
void set_pointer_visible(double visible);  // Shows or hides the mouse pointer.
void hide_main_window();  // Hides the window, leaving full screen.
void save_window_placements();  // Does nothing: other windows keep their places here.
void restore_window_placements();  // Does nothing: other windows keep their places here.
void restore_window_placements_twice();  // Does nothing: other windows keep their places here.
