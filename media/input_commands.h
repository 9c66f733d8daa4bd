// Input: keyboard, mouse and joysticks.
#pragma once

#include "foundation/string_value.h"

double key_down(double key);  // 1 while the key (PC scan code) is down.
StringValue key_character();  // The next typed character, or "".
double mouse_axis(double n);  // 0, 1 movement, 2 wheel since the last reading; 3..5 the buttons.
void mouse_state(double* x, double* y, double* button1, double* button2);  // Pointer position and the two buttons.
double any_mouse_button();  // 1 while a mouse button is down.
double mouse_count();  // Always 1: the system pointer.
void select_mouse(double index);  // The mouse later readings come from.
double joystick_count();  // Joysticks attached.
StringValue joystick_name(double index);  // A joystick's name.
double joystick_axis(double index, double axis);  // Axis 0..5 (x, y, z, then rotations), -1..1.
double joystick_hat_x(double index);  // Hat x: -1, 0 or 1.
double joystick_hat_y(double index);  // Hat y: -1, 0 or 1.
double joystick_button(double index, double button);  // 1 while the button is down.
void joystick_summary(double* x, double* y, double* button0, double* button1);  // Stick x, y and the first two buttons.
void rumble(double index, double milliseconds, double x, double y);  // Rumbles a joystick for that long.
