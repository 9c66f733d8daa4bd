// Keyboard, mouse, joysticks and force feedback as the window system reports them.
#pragma once

#include "platform/window.h"

#include <cstdint>
#include <string>

// Keys are numbered by PC keyboard scan code (set 1, extended keys + 128): 1 Esc, 28 Enter,
// 56 left Alt, 57 Space, 62 F4, 200 Up. 0 means the key has no number.
int platform_key_number(int sdl_scancode);
// The reverse: the window system's code of a key number, 0 when it has none.
int platform_scancode_for_key(int key_number);

// True once the window system is running and reports key states.
bool platform_keyboard_available();
// Fetches the window system's news, then fills one byte per key number: state 0x80 while
// pressed, pressed 0x80 for every key with a press event since the last read (a key pressed and
// released between two reads shows there and nowhere else). Key events are removed from the queue.
void platform_read_keyboard(uint8_t state[256], uint8_t pressed[256]);
// Records a key press event taken from the queue by the window's message pump.
void platform_note_key_press(int sdl_scancode);
// The character a key gives in the current layout without modifiers (letters lower case),
// as one Windows-1252 byte; 0 for keys that give no printable character.
int platform_key_character(int key_number);

// The pointer in client coordinates of the window, also when it is outside.
void platform_mouse_position(WindowHandle window, int* x, int* y);
void platform_warp_mouse(WindowHandle window, int x, int y);
// Relative mode hides the pointer, keeps it in the window and reports movement only.
bool platform_set_relative_mouse(bool on);
// Movement since the last call while in relative mode.
void platform_relative_mouse_motion(int* dx, int* dy);
// Wheel steps (positive away from the user) summed since the last take.
void platform_add_wheel_movement(int steps);
int platform_take_wheel_movement();
// Fetches the window system's news first. Bit 0 left, bit 1 right, bit 2 middle button.
int platform_mouse_buttons();
// The message pump notes every button press; the take gives the buttons pressed since the last
// take (bits as above), so a click that went down and up between two looks is not lost.
void platform_note_button_press(int sdl_button);
int platform_take_button_presses();

using JoystickHandle = void*;

// Starts joystick and force-feedback support; false (with platform_last_error) when unavailable.
bool platform_joystick_init();
void platform_joystick_quit();
int platform_joystick_count();
JoystickHandle platform_joystick_open(int index);
void platform_joystick_close(JoystickHandle joystick);
std::string platform_joystick_name(JoystickHandle joystick);

struct JoystickReading {
    int32_t axes[6];   // x, y, z, rotation x, y, z: -32768..32767
    uint32_t hat;      // hat 0 in hundredths of degrees clockwise from up; 0xFFFFFFFF centred
    uint8_t buttons[32];
};
// False when the joystick cannot be read (unplugged).
bool platform_joystick_read(JoystickHandle joystick, JoystickReading* reading);
// A constant force along (x, y) in -1..1 for the given time; nothing without force feedback.
void platform_joystick_rumble(JoystickHandle joystick, int milliseconds, double x, double y);
