// 2D graphics: text in bitmap fonts.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

void print_text(const StringValue& text, double x, double y, double proportional);  // Text at a screen point in the current font.
void load_font(const StringValue& file, double font);  // A font image of 16 columns of cells into font 0..31.
void set_font(double font);  // The font of later text.
int32_t text_width(const StringValue& text, double proportional);  // Width of the text in pixels.
void font_size(int32_t& cell_width, int32_t& cell_height);  // Cell width and height of the current font.
int32_t first_free_font();  // Lowest empty font, or -1.
