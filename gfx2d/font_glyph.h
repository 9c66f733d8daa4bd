// Glyph tables of the bitmap fonts and the pixel work behind them: the built-in font and the
// proportional widths of a font image. A font image is a grid of 16 columns of character cells.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstdint>

constexpr int32_t font_count = 32;
constexpr int32_t glyphs_per_font = 256;

// Which horizontal part of its cell a character occupies, in pixels and texture units.
struct FontGlyph {
    uint8_t left = 0;     // first column of the cell that belongs to the character
    uint8_t width = 0;    // advance width in proportional text
    float u_start = 0;    // (cell x + left) / texture width
    float u_end = 0;      // (cell x + left + width) / texture width
};

// The grid of a font image: 16 rows of 256 characters when it is higher than wide, else 8 rows
// of 128 characters.
struct FontGrid {
    int32_t rows = 8;
    int32_t glyph_count = 128;
    int32_t cell_width = 0;
    int32_t cell_height = 0;
};
FontGrid font_grid(int32_t image_width, int32_t image_height);

// The built-in font: a 128 × 64 image of 8 × 8 cells with characters 32 to 127 drawn in white
// with a dark outline, everything else transparent.
constexpr int32_t default_font_width = 128;
constexpr int32_t default_font_height = 64;
void build_default_font_image(ImageBuffer& image);
// Every glyph of the built-in font is its whole 8-pixel cell.
void build_default_font_glyphs(FontGlyph (&glyphs)[glyphs_per_font]);

// Proportional glyphs from the opaque columns of each cell, with texture coordinates for a
// texture texture_width texels wide. The space is made as wide as 'j'; a 128-character font
// repeats its glyphs in the upper half.
void compute_font_glyphs(const ImageBuffer& image, int32_t texture_width, FontGlyph (&glyphs)[glyphs_per_font]);
