#include "runtime/waiting_commands.h"

#include "foundation/engine_state.h"
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "media/input_devices.h"
#include "runtime/window_messages.h"
#include "sound/music.h"

namespace {

bool any_joystick_input()
{
    InputDevices& input = *engine.input;
    for (int index = input.joystick_count - 1; index >= 0; --index) {
        JoystickState state = input.ReadJoystick(index);
        for (uint8_t button : state.buttons) {
            if (button != 0) return true;
        }
        for (int axis = 0; axis < 3; ++axis) {
            double value = input.JoystickAxis(index, axis);
            if (value > 0.1 || value < -0.1) return true;
        }
        if (input.JoystickHatX(index) != 0 || input.JoystickHatY(index) != 0) return true;
    }
    return false;
}

void discard_typed_characters()
{
    // A held key yields its character once, so at most one character per held key is waiting.
    for (int i = 0; i < 256 && !engine.input->KeyCharacter().empty(); ++i) {
    }
}

}  // namespace

// Returns after about 75 ms, or as soon as a key, the mouse or a joystick shows input.
void wait_for_any_input_briefly()
{
    if (engine.input == nullptr) return;
    InputDevices& input = *engine.input;
    int x = 0, y = 0, first = 0, second = 0;
    input.MouseState(&x, &y, &first, &second);
    for (int pass = 0; pass < 15; ++pass) {
        music_loop_check();
        pump_with_window_message_routine();
        poll_keyboard_and_mark_movement_stale();
        end_on_escape();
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
    discard_typed_characters();
    while (engine.input->KeyCharacter().empty()) {
        music_loop_check();
        pump_with_window_message_routine();
        wait_for_any_input_briefly();
    }
    discard_typed_characters();
}

void wait_for_mouse_click()
{
    if (engine.input == nullptr) return;
    // AnyMouseButton samples afresh each time: a click that came and went counts once, then the
    // buttons as they are now.
    InputDevices& input = *engine.input;
    while (input.AnyMouseButton()) sleep_ms(1);
    while (!input.AnyMouseButton()) wait_for_any_input_briefly();
    while (input.AnyMouseButton()) sleep_ms(1);
}
