// What the font tests compare against: the built-in font's pixels on screen, and font images
// with chosen inked columns.
#pragma once

#include "gfx2d/font.h"
#include "texture_fixture.h"

#include <initializer_list>

inline constexpr std::array<int, 3> white{255, 255, 255}, black{0, 0, 0};

// What the built-in font shows for character c at cell pixel (x, y) on a black screen.
inline std::array<int, 3> default_glyph_pixel(int c, int x, int y)
{
    static ImageBuffer image;
    if (image.width == 0) build_default_font_image(image);
    const uint8_t* p = image.pixel(c % 16 * 8 + x, c / 16 * 8 + y);
    if (p[3] == 0) return black;
    return {p[0], p[1], p[2]};
}

// Expects the screen to show character c of the built-in font with its cell's top-left at (left, top).
inline void expect_default_glyph(int c, int left, int top)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(screen_pixel(left + x, top + y), default_glyph_pixel(c, x, y))
                << "cell pixel " << x << "," << y;
}

// A font image (16 columns of cells) whose glyph c has ink in the columns [from, to] of its cell.
struct Ink {
    int c, from, to;
};
inline ImageBuffer font_image(int width, int height, std::initializer_list<Ink> inks)
{
    ImageBuffer image;
    prepare_image(image, width, height);
    const int cell_width = width / 16, cell_height = height > width ? height / 16 : height / 8;
    for (const Ink& ink : inks)
        for (int x = ink.from; x <= ink.to; ++x)
            for (int y = 0; y < cell_height; ++y) {
                uint8_t* p = image.pixel(ink.c % 16 * cell_width + x, ink.c / 16 * cell_height + y);
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    return image;
}

