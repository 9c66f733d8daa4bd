// Keyboard, mouse and joysticks, polled as states once per frame.
#pragma once

#include "foundation/string_value.h"
#include "media/input_commands.h"
#include "platform/input.h"

#include <cstdint>
#include <string>

constexpr int max_joysticks = 10;

// Status values of InitInput besides 1 (everything set up).
constexpr int input_status_no_system = static_cast<int>(0x8000000A);
constexpr int input_status_no_keyboard = static_cast<int>(0x8000000B);
constexpr int input_status_no_mouse = static_cast<int>(0x8000000C);

struct MouseReading {
    int16_t button1;  // left
    int16_t button2;  // right
    int16_t button3;  // middle
    int16_t dx;
    int16_t dy;
    int16_t wheel;    // -1, 0 or 1
};

// The 80-byte joystick state record programs know.
struct JoystickState {
    int32_t x, y, z;
    int32_t rotation_x, rotation_y, rotation_z;
    int32_t sliders[2];
    uint32_t hats[4];      // hundredths of degrees clockwise from up; 0xFFFFFFFF centred
    uint8_t buttons[32];   // non-zero while pressed
};
static_assert(sizeof(JoystickState) == 80);

class InputDevices {
public:
    // exclusive_mouse: the pointer is hidden and the mouse reports relative movement. Failures
    // are logged ("No DX_Input", "No DX_KB", "No DX_Mouse") and the engine goes on without.
    int InitInput(WindowHandle window_handle, void* instance, bool exclusive_mouse);
    // Refreshes the key state while the engine's window is active. A key pressed and released
    // between two polls (a tap) counts as down until KeyDown has reported it or the next frame's
    // poll, whichever comes first, so a tap shorter than a frame is never lost.
    void PollKeyboard();
    // The poll that starts a frame (or a pass of a waiting loop): taps from before it that nobody
    // asked about end.
    void PollKeyboardForFrame();
    // The key number is taken modulo 256.
    int KeyDown(int key);
    // A held key gives its character once; shift raises letters.
    StringValue KeyCharacter();
    // Movement is sampled once per frame: reads while it is not stale repeat the cached values.
    MouseReading ReadMouse();
    // 0 dx, 1 dy, 2 wheel, 3..5 buttons 1..3 (0/1).
    int MouseAxis(int n);
    // The position clamped to the window, and buttons 1 and 2 (0/1).
    void MouseState(int* x, int* y, int* button1, int* button2);
    bool AnyMouseButton();
    void SelectMouse(int index);
    JoystickState ReadJoystick(int index);
    // Axis 0..5: x, y, z, rotation x, y, z as value / 32767 in -1..1.
    double JoystickAxis(int index, int axis);
    // Hat 0 as -1, 0 or 1 in each direction (y -1 is up).
    int JoystickHatX(int index);
    int JoystickHatY(int index);
    int JoystickButton(int index, int button);
    std::string JoystickName(int index) const;
    // Joystick 0: x / 30000 and y / 30000 as integers, button bytes 0 and 1.
    void JoystickSummary(int* x, int* y, int* button0, int* button1);
    void Rumble(int index, int milliseconds, double x, double y);
    void ShutdownInput();

    int mouse_x = 100;
    int mouse_y = 100;
    int selected_mouse = 0;
    bool input_system = false;      // joysticks and force feedback available
    bool keyboard_device = false;
    bool mouse_device = false;      // the mouse may switch to exclusive relative mode
    JoystickHandle joysticks[max_joysticks] = {};
    std::string joystick_names[max_joysticks];
    uint8_t key_state[256] = {};    // bit 7 set while pressed, or tapped
    uint8_t tapped[256] = {};       // bit 7 set for a tap not yet reported
    WindowHandle window = nullptr;
    uint8_t cursor_visible = 1;     // 1 pointer shown and position absolute; 0 hidden, relative
    int mouse_cooperative_level = 6; // 5 exclusive, 6 shared
    int joystick_count = 0;
    uint8_t movement_stale = 1;
    int16_t cached_dx = 0;
    int16_t cached_dy = 0;
    int16_t cached_wheel = 0;
    int cached_clicks = 0;          // buttons pressed since the sample before, down for this one
    int last_character = 0;         // lowered character of the last key character, 0 none

private:
    bool ValidJoystick(int index) const;
    void SampleMovement();
};
