// Helpers for the 2D drawing tests: small sprites made from colour functions and pixel checks
// with a tolerance for blending round-off.
#pragma once

#include "texture_fixture.h"

#include <cstdlib>
#include <string>

using Rgb = std::array<int, 3>;

inline void make_sprite(int slot, int width, int height, uint32_t (*colour)(int x, int y))
{
    ASSERT_TRUE(StoreImageInSlot(*engine.device, slot, picture(width, height, colour), false));
}

inline ::testing::AssertionResult pixel_near(int x, int y, Rgb want, int tolerance = 0)
{
    const Rgb got = screen_pixel(x, y);
    for (int c = 0; c < 3; ++c) {
        if (std::abs(got[c] - want[c]) > tolerance)
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << got[0] << "," << got[1]
                                                 << "," << got[2] << ", want " << want[0] << "," << want[1] << ","
                                                 << want[2];
    }
    return ::testing::AssertionSuccess();
}

// Solid colours of the tests.
inline uint32_t red(int, int) { return rgba(255, 0, 0, 255); }
inline uint32_t green(int, int) { return rgba(0, 255, 0, 255); }
// Left half red, right half blue.
inline uint32_t red_left_blue_right(int x, int) { return x < 8 ? rgba(255, 0, 0, 255) : rgba(0, 0, 255, 255); }

constexpr Rgb black_rgb{0, 0, 0};
constexpr Rgb red_rgb{255, 0, 0};
constexpr Rgb green_rgb{0, 255, 0};
constexpr Rgb blue_rgb{0, 0, 255};
