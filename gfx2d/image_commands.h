// 2D graphics: sprites and images in texture slots.
#pragma once

#include "foundation/string_value.h"
#include "values/arrays.h"

#include <cstdint>

void load_sprite(const StringValue& file, double slot);  // A BMP, PNG or JPEG file into a texture slot.
void load_normal_map(const StringValue& file, double slot);  // A height image into a slot as a normal map.
void load_sprite_frames(const StringValue& file, double slot, double frame_width, double frame_height);  // An image into a slot, cut into frames of that size.
bool save_sprite(const StringValue& file, double slot);  // A slot to ".png", "...jpg", else 24-bit BMP.
void sprite_size(double slot, int32_t& width, int32_t& height);  // A slot's width and height.
int32_t first_free_sprite();  // Lowest empty texture slot, or -1.
void set_colour_key(double colour);  // The colour loaded images make transparent; -1 none.
bool array_to_sprite(const IntegerArray& pixels, double slot, double width, double height);  // Pixels of an array into a slot.
bool sprite_to_array(IntegerArray& pixels, double slot);  // A slot's pixels into an array.
