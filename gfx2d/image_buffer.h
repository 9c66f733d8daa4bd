// A decoded image in memory: RGBA bytes, top row first, no row padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ImageBuffer {
    int32_t width = 0;
    int32_t height = 0;
    // width × height × 4 bytes: red, green, blue, alpha. The vector keeps its capacity across
    // decodes, so a buffer reused for many images allocates only when a larger one arrives.
    std::vector<uint8_t> pixels;

    int32_t capacity() const { return static_cast<int32_t>(pixels.capacity()); }
    uint8_t* pixel(int32_t x, int32_t y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* pixel(int32_t x, int32_t y) const
    {
        return pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Texture slots record sizes in 16-bit fields, so no side may exceed this.
constexpr int32_t image_side_limit = 32767;
// Decoders refuse images of more pixels than this (1 GiB of RGBA) before allocating anything, so
// a small hostile file cannot make the engine claim unbounded memory.
constexpr int64_t image_pixel_limit = int64_t{1} << 28;

// Sizes the buffer for width × height pixels, all zero. False (buffer emptied) when a side is
// negative or above image_side_limit, the pixel count is above max_pixels, or the memory is not
// there.
bool prepare_image(ImageBuffer& image, int64_t width, int64_t height, int64_t max_pixels = image_pixel_limit);
// The same checks, but no pixel is allocated yet: a decoder that cannot tell from the file's size
// how large a picture it really holds calls grow_image_rows as it reaches each row, so a file that
// claims a huge picture and ends early costs only the rows it held.
bool size_image(ImageBuffer& image, int64_t width, int64_t height, int64_t max_pixels = image_pixel_limit);
// Makes the first rows rows exist (new ones zero), growing the allocation geometrically up to the
// whole picture. False when the memory is not there.
bool grow_image_rows(ImageBuffer& image, int32_t rows);
void clear_image(ImageBuffer& image);

// Colours are red + 256 × green + 65536 × blue; -1 disables keying.
constexpr int32_t no_colour_key = -1;
// Makes the pixel fully transparent black when its colour equals the key.
inline void apply_colour_key(uint8_t* rgba, int32_t colour_key)
{
    if (colour_key == no_colour_key) return;
    int32_t colour = rgba[0] + 256 * rgba[1] + 65536 * rgba[2];
    if (colour == colour_key) rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
}
