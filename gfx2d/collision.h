// Pixel-exact collision of two sprites placed on the screen, from kept alpha copies of their
// textures.
#pragma once

#include <cstdint>

class GraphicsDevice;

struct PlacedSprite {
    const uint8_t* alpha = nullptr;  // one byte per texel, texture rows bottom first
    int32_t texture_width = 0;
    int32_t image_height = 0;
    int32_t x = 0, y = 0;            // screen place of the top-left corner
    int32_t width = 0, height = 0;   // the image, or one animation frame
    int32_t frame_left = 0, frame_top = 0;  // the frame's corner in the image
};

// Whether some screen pixel is opaque (alpha above 0) in both. The rectangles are compared
// first; then the overlap's centre pixel, then its pixels in the order even rows × even
// columns, even × odd, odd × even, odd × odd, so a hit anywhere is found early.
bool placed_sprites_collide(const PlacedSprite& a, const PlacedSprite& b);
// Whether the rectangles share at least one pixel; no texture is touched.
bool rectangles_overlap(const PlacedSprite& a, const PlacedSprite& b);
// The slot's kept alpha copy, read from its texture on first use; null for an empty slot.
const uint8_t* kept_alpha(GraphicsDevice& device, int32_t slot);
