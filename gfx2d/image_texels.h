// Preparing image pixels for a texture upload: power-of-two sizes, the bottom-row-first copy,
// edge bleeding, the normal-map conversion and the mipmap chain. Pure pixel work, no OpenGL.
// Texel buffers reuse ImageBuffer, but hold the image bottom row first, as OpenGL expects.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstdint>

// The smallest power of two from 16 up that holds size.
int32_t texture_side(int32_t size);

struct ImageRectangle {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Resolves a source rectangle: a width or height of 0 runs to the image's edge, a rectangle
// running past the edge is cut at it, and each side is cut to max_side. False when the result is
// empty or the corner lies outside the image.
bool resolve_upload_rectangle(const ImageBuffer& image, ImageRectangle& rectangle, int32_t max_side);

// A zeroed buffer of texture_side of the rectangle's sides, holding the rectangle in its
// lower-left corner with the rectangle's top row as the buffer's highest used row.
void copy_to_texels(const ImageBuffer& image, const ImageRectangle& rectangle, ImageBuffer& texels);

// Gives every fully transparent texel the average colour of its opaque neighbours (those not on
// the outermost rows and columns), black when it has none, so linear filtering does not pull
// dark fringes into sprite edges. Alpha is unchanged.
void bleed_edges(ImageBuffer& texels);

// Replaces red, green and blue by a normal computed from the blue channel as a height field
// (Sobel differences over a 3 × 3 neighbourhood wrapping at the edges). Alpha is unchanged.
void make_normal_map(ImageBuffer& texels);

// Halves the longer side until the buffer is square, averaging pairs of texels.
void make_square(ImageBuffer& texels);

// The next smaller mipmap level (half each side, at least 1) with the engine's weighted filter.
void next_mip_level(const ImageBuffer& level, ImageBuffer& next);
