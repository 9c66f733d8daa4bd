/*
 * Keyboard, mouse and joystick input for the engine's input commands, read through the platform
 * layer. InitInput opens the devices and chooses a hidden relative-motion pointer or a visible
 * one. Keyboard polls keep key_state together with a tapped set, so a press that ends between two
 * polls still reads as down once. Mouse reads share cached deltas, wheel and clicks, which
 * SampleMovement refreshes only when movement_stale is set. Joysticks are read afresh on each
 * call, and the free functions at the end forward to engine.input, giving neutral values when
 * there is none.
 */
#include "media/input_devices.h"

#include "foundation/engine_state.h"
#include "foundation/error_log.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "foundation/system_commands.h"
#include "media/input_commands.h"

#include <algorithm>
#include <cctype>

namespace {

// The three values listed first give 1 and the next three give -1. Anything else gives 0,
// including the 0xFFFFFFFF that ReadJoystick stores in unused hats.
int hat_x(uint32_t hat)
{
    if (hat == 4500 || hat == 9000 || hat == 13500) return 1;
    if (hat == 22500 || hat == 27000 || hat == 31500) return -1;
    return 0;
}

// Unlike hat_x, a hat of 0 gives -1, so the zeroed JoystickState of a missing joystick reads -1
// here.
int hat_y(uint32_t hat)
{
    if (hat == 0 || hat == 4500 || hat == 31500) return -1;
    if (hat == 13500 || hat == 18000 || hat == 22500) return 1;
    return 0;
}

// -1, 0 or 1; for example 3 wheel steps become 1.
int16_t sign(int value)
{
    return static_cast<int16_t>((value > 0) - (value < 0));
}

}  // namespace

int InputDevices::InitInput(WindowHandle window_handle, void* /*instance*/, bool exclusive_mouse)
{
    // Each failure overwrites status, so the last one checked wins: with neither keyboard nor
    // mouse the result is input_status_no_mouse.
    int status = 1;
    input_system = platform_joystick_init();
    if (!input_system) {
        append_log_line("No DX_Input");
        status = input_status_no_system;
    }
    window = window_handle;
    // Seeds the stored position, so the first visible-pointer sample measures movement from here
    // rather than from 0,0.
    platform_mouse_position(window, &mouse_x, &mouse_y);
    std::fill(std::begin(key_state), std::end(key_state), 0);

    keyboard_device = platform_keyboard_available();
    if (!keyboard_device) {
        append_log_line("No DX_KB");
        status = input_status_no_keyboard;
    }

    cursor_visible = 0;
    if (exclusive_mouse) {
        // Exclusive mode hides the pointer and uses relative motion. mouse_device can only become
        // true on this path, so the wheel reads 0 otherwise.
        mouse_cooperative_level = 5;
        mouse_device = platform_set_relative_mouse(true);
        if (!mouse_device) {
            append_log_line("No DX_Mouse");
            status = input_status_no_mouse;
        }
    } else {
        // The stored position is where the pointer is: no need to move it there.
        platform_show_arrow_cursor(true);
        cursor_visible = 1;
    }

    joystick_count = 0;
    int attached = platform_joystick_count();
    // Joysticks that fail to open are skipped without leaving a gap, so joystick indices need not
    // match platform indices. At most max_joysticks are kept.
    for (int index = 0; index < attached && joystick_count < max_joysticks; ++index) {
        JoystickHandle joystick = platform_joystick_open(index);
        if (joystick == nullptr) continue;
        // The window system knows one name per device; it stands for instance and product alike.
        std::string name = platform_joystick_name(joystick);
        joystick_names[joystick_count] = name + ", " + name;
        joysticks[joystick_count++] = joystick;
    }
    return status;
}

void InputDevices::PollKeyboard()
{
    // While the window is inactive, key_state and tapped keep their last values.
    if (!keyboard_device || !platform_window_active(window)) return;
    uint8_t pressed[256];
    platform_read_keyboard(key_state, pressed);
    for (int code = 0; code < 256; ++code) {
        // Only the 0x80 bit is tested later. A bit set in pressed but not in the fresh key_state
        // is a press already released, and it is kept in tapped.
        tapped[code] |= pressed[code] & ~key_state[code];  // pressed, and already released
        // Merging tapped back in makes such a key read as down until KeyDown for it or
        // PollKeyboardForFrame clears its tapped entry.
        key_state[code] |= tapped[code];
    }
}

void InputDevices::PollKeyboardForFrame()
{
    // Taps from earlier frames are dropped before the new poll.
    std::fill(std::begin(tapped), std::end(tapped), 0);
    PollKeyboard();
}

int InputDevices::KeyDown(int key)
{
    PollKeyboard();
    // Only the low byte selects the code, so 257 reads code 1.
    int code = key & 0xFF;
    // Clearing after the poll makes a tap report down once. The next KeyDown for that key polls
    // again without it.
    tapped[code] = 0;
    return (key_state[code] & 0x80) ? 1 : 0;
}

StringValue InputDevices::KeyCharacter()
{
    PollKeyboard();
    auto held = [this](int code) { return (key_state[code] & 0x80) != 0; };
    int character = 0;
    // The first held code that yields a character wins, scanning codes 0 to 254.
    for (int code = 0; code < 255 && character == 0; ++code) {
        if (!held(code)) continue;
        switch (code) {
        case 14: character = 8; break;
        case 28: case 156: character = 10; break;
        // These codes give no character themselves; 29 also counts as Ctrl below.
        case 29: case 42: case 54: case 56: case 58: case 69: case 221: break;
        default: {
            int typed = platform_key_character(code);
            // With Ctrl held a letter is a control character, which counts as nothing.
            bool control = held(29) || held(157);
            // Values below 32 give nothing.
            if (typed >= 32 && !(control && std::isalpha(typed))) character = typed;
            break;
        }
        }
    }
    if (character == 0) {
        last_character = 0;
        return StringValue();
    }
    // last_character is kept in lower case, so 'a' followed by 'A' counts as the same key.
    int lowered = character >= 'A' && character <= 'Z' ? character + 32 : character;
    // With code 42 or 54 held, a lower-case letter becomes a capital.
    if (held(42) || held(54)) {
        if (character >= 'a' && character <= 'z') character -= 32;
    }
    // A key held across calls yields its character once. Later calls return "" until a call finds
    // no character, which resets last_character, or a different one.
    if (lowered == last_character) return StringValue();
    last_character = lowered;
    char text[2] = {static_cast<char>(character), 0};
    return StringValue(text);
}

void InputDevices::SampleMovement()
{
    // Clears the flag so later reads reuse these values until something marks them stale again.
    movement_stale = 0;
    int steps = platform_take_wheel_movement();
    int dx = 0, dy = 0;
    // A visible pointer gives a delta from its absolute position. A hidden one accumulates
    // relative motion into mouse_x and mouse_y.
    if (cursor_visible) {
        int x = 0, y = 0;
        platform_mouse_position(window, &x, &y);
        dx = x - mouse_x;
        dy = y - mouse_y;
        mouse_x = x;
        mouse_y = y;
    } else {
        // A hidden pointer always moves in relative mode here, so it never needs holding at a
        // fixed screen point.
        platform_relative_mouse_motion(&dx, &dy);
        mouse_x += dx;
        mouse_y += dy;
    }
    // Deltas are narrowed to 16 bits.
    cached_dx = static_cast<int16_t>(dx);
    cached_dy = static_cast<int16_t>(dy);
    cached_wheel = mouse_device ? sign(steps) : 0;
    cached_clicks = platform_take_button_presses();
}

MouseReading InputDevices::ReadMouse()
{
    int buttons = platform_mouse_buttons();
    // Without a stale mark the previous sample's deltas, wheel and clicks are returned again.
    if (movement_stale) SampleMovement();
    // A button that went down since the sample before counts as down for this sample even when it
    // is already up again, as a tapped key does.
    buttons |= cached_clicks;
    MouseReading reading{};
    // Bit 1 is the first button, bit 2 the second and bit 4 the third.
    reading.button1 = (buttons & 1) ? 1 : 0;
    reading.button2 = (buttons & 2) ? 1 : 0;
    reading.button3 = (buttons & 4) ? 1 : 0;
    reading.dx = cached_dx;
    reading.dy = cached_dy;
    reading.wheel = cached_wheel;
    return reading;
}

int InputDevices::MouseAxis(int n)
{
    MouseReading reading = ReadMouse();
    switch (n) {
    case 0: return reading.dx;
    case 1: return reading.dy;
    case 2: return reading.wheel;
    case 3: return reading.button1 != 0;
    case 4: return reading.button2 != 0;
    case 5: return reading.button3 != 0;
    // Axes outside 0 to 5 read 0.
    default: return 0;
    }
}

void InputDevices::MouseState(int* x, int* y, int* button1, int* button2)
{
    MouseReading reading = ReadMouse();
    if (window != nullptr) {
        int width = 0, height = 0;
        platform_window_size(window, &width, &height);
        // The clamp is written back, so accumulated relative motion stops at the window edges.
        // With a width of 640, x stays in 0 to 639; a zero-sized window gives 0.
        mouse_x = std::clamp(mouse_x, 0, std::max(width - 1, 0));
        mouse_y = std::clamp(mouse_y, 0, std::max(height - 1, 0));
    }
    *x = mouse_x;
    *y = mouse_y;
    *button1 = reading.button1 != 0;
    *button2 = reading.button2 != 0;
}

bool InputDevices::AnyMouseButton()
{
    // Forces a fresh sample, which also takes the pending wheel steps and clicks.
    movement_stale = 1;
    MouseReading reading = ReadMouse();
    return reading.button1 || reading.button2 || reading.button3;
}

void InputDevices::SelectMouse(int index)
{
    // Any nonzero index stores 1.
    selected_mouse = index != 0 ? 1 : 0;
}

bool InputDevices::ValidJoystick(int index) const
{
    return index >= 0 && index < joystick_count && joysticks[index] != nullptr;
}

JoystickState InputDevices::ReadJoystick(int index)
{
    JoystickState state{};
    JoystickReading reading;
    // An invalid index or a failed read gives an all-zero state.
    if (!ValidJoystick(index) || !platform_joystick_read(joysticks[index], &reading)) return state;
    state.x = reading.axes[0];
    state.y = reading.axes[1];
    state.z = reading.axes[2];
    state.rotation_x = reading.axes[3];
    state.rotation_y = reading.axes[4];
    state.rotation_z = reading.axes[5];
    state.hats[0] = reading.hat;
    // Only the first hat is read. The others hold a value that hat_x and hat_y map to 0.
    state.hats[1] = state.hats[2] = state.hats[3] = 0xFFFFFFFFu;
    std::copy(std::begin(reading.buttons), std::end(reading.buttons), state.buttons);
    return state;
}

double InputDevices::JoystickAxis(int index, int axis)
{
    JoystickState state = ReadJoystick(index);
    const int32_t values[6] = {state.x, state.y, state.z, state.rotation_x, state.rotation_y, state.rotation_z};
    // The joystick is read even when the axis is out of range.
    if (axis < 0 || axis > 5) return 0;
    // Raw values divide by 32767 and are clamped, so -32768 gives -1 rather than slightly less.
    return std::clamp(values[axis] / 32767.0, -1.0, 1.0);
}

int InputDevices::JoystickHatX(int index)
{
    return hat_x(ReadJoystick(index).hats[0]);
}

int InputDevices::JoystickHatY(int index)
{
    return hat_y(ReadJoystick(index).hats[0]);
}

int InputDevices::JoystickButton(int index, int button)
{
    // Buttons 0 to 31 are valid; the raw stored value is returned.
    if (button < 0 || button > 31) return 0;
    return ReadJoystick(index).buttons[button];
}

std::string InputDevices::JoystickName(int index) const
{
    return ValidJoystick(index) ? joystick_names[index] : std::string();
}

void InputDevices::JoystickSummary(int* x, int* y, int* button0, int* button1)
{
    // This always reads joystick 0.
    JoystickState state = ReadJoystick(0);
    *x = state.x / 30000;
    *y = state.y / 30000;
    *button0 = state.buttons[0];
    *button1 = state.buttons[1];
}

void InputDevices::Rumble(int index, int milliseconds, double x, double y)
{
    if (ValidJoystick(index)) platform_joystick_rumble(joysticks[index], milliseconds, x, y);
}

void InputDevices::ShutdownInput()
{
    mouse_cooperative_level = 6;
    platform_set_relative_mouse(false);
    // A hidden pointer is moved to the tracked position before it is shown, so it appears where
    // the engine's pointer was.
    if (!cursor_visible) platform_warp_mouse(window, mouse_x, mouse_y);
    platform_show_arrow_cursor(true);
    cursor_visible = 1;
    // This goes over every slot up to max_joysticks, not only the opened ones, and leaves them
    // null.
    for (int index = 0; index < max_joysticks; ++index) {
        platform_joystick_close(joysticks[index]);
        joysticks[index] = nullptr;
    }
    joystick_count = 0;
    mouse_device = false;
    keyboard_device = false;
    // The joystick system is shut down only if InitInput started it.
    if (input_system) platform_joystick_quit();
    input_system = false;
}

// The language's input commands on the engine's input object.
double key_down(double key)
{
    // Without an input object every command returns a neutral value: 0, "" or no action.
    return engine.input != nullptr ? engine.input->KeyDown(truncate_to_int32(key)) : 0;
}

StringValue key_character()
{
    return engine.input != nullptr ? engine.input->KeyCharacter() : StringValue();
}

double mouse_axis(double n)
{
    return engine.input != nullptr ? engine.input->MouseAxis(truncate_to_int32(n)) : 0;
}

void mouse_state(double* x, double* y, double* button1, double* button2)
{
    int values[4] = {};
    // Without an input object, all four outputs are 0.
    if (engine.input != nullptr) engine.input->MouseState(&values[0], &values[1], &values[2], &values[3]);
    *x = values[0];
    *y = values[1];
    *button1 = values[2];
    *button2 = values[3];
}

double any_mouse_button()
{
    return engine.input != nullptr && engine.input->AnyMouseButton() ? 1 : 0;
}

double mouse_count()
{
    return 1;
}

void select_mouse(double index)
{
    if (engine.input != nullptr) engine.input->SelectMouse(truncate_to_int32(index));
}

double joystick_count()
{
    return engine.input != nullptr ? engine.input->joystick_count : 0;
}

StringValue joystick_name(double index)
{
    if (engine.input == nullptr) return StringValue();
    return StringValue(engine.input->JoystickName(truncate_to_int32(index)).c_str());
}

double joystick_axis(double index, double axis)
{
    return engine.input != nullptr ? engine.input->JoystickAxis(truncate_to_int32(index), truncate_to_int32(axis)) : 0;
}

double joystick_hat_x(double index)
{
    return engine.input != nullptr ? engine.input->JoystickHatX(truncate_to_int32(index)) : 0;
}

double joystick_hat_y(double index)
{
    // A zeroed hat reads as "up", so no joystick at all gives -1 like an absent device does.
    return engine.input != nullptr ? engine.input->JoystickHatY(truncate_to_int32(index)) : -1;
}

double joystick_button(double index, double button)
{
    return engine.input != nullptr ? engine.input->JoystickButton(truncate_to_int32(index), truncate_to_int32(button)) : 0;
}

void joystick_summary(double* x, double* y, double* button0, double* button1)
{
    int values[4] = {};
    if (engine.input != nullptr) engine.input->JoystickSummary(&values[0], &values[1], &values[2], &values[3]);
    *x = values[0];
    *y = values[1];
    *button0 = values[2];
    *button1 = values[3];
}

void rumble(double index, double milliseconds, double x, double y)
{
    if (engine.input != nullptr) engine.input->Rumble(truncate_to_int32(index), truncate_to_int32(milliseconds), x, y);
}
