/*
 * Polls the keyboard, runs the escape check and drains the window's event loop for the frame code.
 * pump_messages passes each platform event to window_procedure, which turns focus changes into
 * auto pause and resume and turns a close request into the end of the program.
 * resolve_window_message_callback keeps the program's message routine in function statics, so its
 * name is looked up once per run.
 */
#include "runtime/window_messages.h"

#include "foundation/engine_state.h"
#include "media/input_devices.h"
#include "runtime/program_commands.h"
#include "runtime/routines.h"

#include <string>

namespace {

void set_title(const char* suffix)
{
    // Before the window exists there is nothing to retitle. The title is engine.window_title plus
    // the suffix, so an empty suffix restores the plain title.
    if (engine.main_window == nullptr) return;
    std::string title = std::string(engine.window_title.c_str()) + suffix;
    platform_set_window_title(engine.main_window, title.c_str());
}

}  // namespace

void poll_keyboard_and_mark_movement_stale()
{
    if (engine.input == nullptr) return;
    engine.input->PollKeyboardForFrame();
    engine.input->movement_stale = 1;
}

bool key_is_down(int key)
{
    return engine.input != nullptr && engine.input->KeyDown(key) != 0;
}

void end_on_escape()
{
    if (!engine.escape_ends_program) return;
    // Either key alone ends the program. Without input devices key_is_down is false, so nothing
    // ends.
    if (key_is_down(129)) end_program();
    if (key_is_down(1)) end_program();
}

void pump_with_window_message_routine()
{
    pump_messages(resolve_window_message_callback());
}

// Looks "MRL_WIN32_MSG" up once per run; the routine, or null when the program has none.
ProgramRoutine resolve_window_message_callback()
{
    static bool looked_up = false;
    static ProgramRoutine routine = nullptr;
    if (!looked_up) {
        routine = find_routine("MRL_WIN32_MSG");
        looked_up = true;
    }
    return routine;
}

// Takes every waiting event through the window procedure; with a callback, the callback runs
// before each event is taken.
void pump_messages(ProgramRoutine callback)
{
    platform_pump_events();
    WindowEventKind kind;
    if (callback != nullptr) {
        while (platform_event_pending()) {
            callback();
            // If an event was reported pending but none could be taken, the loop stops here
            // instead of calling the callback again and again.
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
        if (!engine.debug_mode && engine.auto_pause) {
            set_title("");
            // The resume routine runs only when the program was paused before. A focus gain while
            // it is already running just restores the title.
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
        end_program();
    case WindowEventKind::other:
        break;
    }
}
