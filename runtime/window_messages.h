// The window procedure and the message pump, and the keyboard checks the frame and the waiting
// commands share.
#pragma once

#include "platform/window.h"
#include "runtime/program.h"

// Takes every waiting event through the window procedure; with a callback, the callback runs
// before each event is taken.
void pump_messages(ProgramRoutine callback);
// pump_messages with the program's "MRL_WIN32_MSG" routine, when it has one.
void pump_with_window_message_routine();
// Looks "MRL_WIN32_MSG" up once per run; the routine, or null when the program has none.
ProgramRoutine resolve_window_message_callback();
// Focus changes pause and resume (outside debug mode, with auto pause on); a close request ends
// the program.
void window_procedure(WindowEventKind kind);

void poll_keyboard_and_mark_movement_stale();
bool key_is_down(int key);
// Esc, and key 129, end the program while the escape check is on.
void end_on_escape();
