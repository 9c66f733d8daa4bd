// The proportional glyph scan on any font picture: the first bytes give its size and the texture
// width, the rest its pixels.
#include "gfx2d/font_glyph.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    ImageBuffer image;
    if (!prepare_image(image, data[0] + 1, data[1] + 1)) return 0;
    int32_t texture_width = static_cast<int32_t>(data[2] | data[3] << 8) - 256;
    data += 4;
    size -= 4;
    // The picture repeats the bytes that are given, so small inputs still fill big pictures.
    for (size_t at = 0; at < image.pixels.size(); at += size)
        std::memcpy(image.pixels.data() + at, data, std::min(size, image.pixels.size() - at));
    FontGlyph glyphs[glyphs_per_font];
    compute_font_glyphs(image, texture_width, glyphs);
    return 0;
}
