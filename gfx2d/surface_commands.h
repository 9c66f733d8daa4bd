// The language's off-screen surfaces and screen grabbing commands.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

void create_surface(double surface, double slot, double width, double height);  // surface 0..31 drawn into slot
void use_surface(double surface);  // drawing goes to the surface; a negative number: back to the window
bool grab_sprite(double slot, double x, double y, double width, double height);  // screen area into the slot
void grab_background(double number);  // the whole screen into background 0..7
int32_t get_pixel(double x, double y);  // colour of the current target's pixel
bool save_screen(const StringValue& file);  // the shown screen as an image file; error 3 on failure
