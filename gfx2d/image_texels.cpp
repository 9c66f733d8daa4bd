/*
 * Turns image pixels into texture-ready buffers: resolve_upload_rectangle clips the source area,
 * copy_to_texels copies it flipped into a zeroed power-of-two buffer, and bleed_edges,
 * make_normal_map and make_square then rework that buffer in place. next_mip_level instead reads
 * one level and fills a separate buffer, so a mipmap chain is built by feeding each result back
 * in. Every buffer holds four bytes per texel.
 */
#include "gfx2d/image_texels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Doubles from 16 until it reaches size: 16 gives 16, 17 gives 32, and 0 or any negative size
// gives 16.
int32_t texture_side(int32_t size)
{
    int32_t side = 16;
    while (side < size) side *= 2;
    return side;
}

bool resolve_upload_rectangle(const ImageBuffer& image, ImageRectangle& r, int32_t max_side)
{
    // A corner outside the image fails before any side is trimmed.
    if (r.x < 0 || r.y < 0 || r.x >= image.width || r.y >= image.height) return false;
    // Example: a 100 × 50 image with x 90, y 10 and both sides 0 gives width 10 and height 40;
    // with max_side 32 the height then becomes 32.
    if (r.width == 0 || r.width > image.width - r.x) r.width = image.width - r.x;
    if (r.height == 0 || r.height > image.height - r.y) r.height = image.height - r.y;
    // A negative requested side is neither 0 nor past the edge, so it survives the trimming above
    // and fails here.
    if (r.width < 1 || r.height < 1) return false;
    // Cutting to max_side keeps the left and top edges and drops the right and bottom.
    r.width = std::min(r.width, max_side);
    r.height = std::min(r.height, max_side);
    return true;
}

void copy_to_texels(const ImageBuffer& image, const ImageRectangle& r, ImageBuffer& texels)
{
    texels.width = texture_side(r.width);
    texels.height = texture_side(r.height);
    // The zero fill makes every texel outside the rectangle transparent black.
    texels.pixels.assign(static_cast<size_t>(texels.width) * texels.height * 4, 0);
    // Source row y lands in texel row r.height - 1 - y, so a 3-row rectangle's rows 0, 1 and 2 go
    // to texel rows 2, 1 and 0.
    for (int32_t y = 0; y < r.height; ++y)
        std::memcpy(texels.pixel(0, r.height - 1 - y), image.pixel(r.x, r.y + y), static_cast<size_t>(r.width) * 4);
}

void bleed_edges(ImageBuffer& t)
{
    // Only opaque texels are read and only transparent ones written, so one pass in place
    // gives the same result as working from a copy.
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            uint8_t* texel = t.pixel(x, y);
            // Texels with any alpha at all keep their colour.
            if (texel[3] != 0) continue;
            int sum[3] = {0, 0, 0};
            int count = 0;
            // Clamping to 1 and size - 2 leaves the outermost rows and columns out of every
            // average.
            for (int32_t ny = std::max(y - 1, 1); ny <= std::min(y + 1, t.height - 2); ++ny) {
                for (int32_t nx = std::max(x - 1, 1); nx <= std::min(x + 1, t.width - 2); ++nx) {
                    const uint8_t* n = t.pixel(nx, ny);
                    if ((nx == x && ny == y) || n[3] == 0) continue;
                    sum[0] += n[0];
                    sum[1] += n[1];
                    sum[2] += n[2];
                    ++count;
                }
            }
            // Example: two opaque neighbours with red 200 and 100 give red 150.
            for (int c = 0; c < 3; ++c) texel[c] = static_cast<uint8_t>(count ? sum[c] / count : 0);
        }
    }
}

void make_normal_map(ImageBuffer& t)
{
    const int32_t w = t.width, h = t.height;
    std::vector<float> height(static_cast<size_t>(w) * h);
    // Heights are copied out before any texel is rewritten, because the loop below overwrites the
    // blue channel they come from.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) height[static_cast<size_t>(y) * w + x] = t.pixel(x, y)[2] / 255.0f;
    // Adding h and w before the remainder makes an offset of -1 wrap to the last row or column.
    auto at = [&](int32_t x, int32_t y) {
        return height[static_cast<size_t>((y + h) % h) * w + (x + w) % w];
    };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // dx weighs the column to the right against the one to the left, the centre row
            // counting double; dy does the same for the row below against the row above.
            float dx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            float dy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                       (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            float nx = -dx, ny = -dy, nz = 1.0f;
            float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            uint8_t* texel = t.pixel(x, y);
            // Each unit component in -1 to 1 maps to 0 to 255; a flat area gives 127, 127, 255.
            texel[0] = static_cast<uint8_t>((nx / length + 1) / 2 * 255);
            texel[1] = static_cast<uint8_t>((ny / length + 1) / 2 * 255);
            texel[2] = static_cast<uint8_t>((nz / length + 1) / 2 * 255);
        }
    }
}

void make_square(ImageBuffer& t)
{
    // Each pass halves the width by averaging horizontal pairs; with power-of-two sides, 64 × 16
    // becomes 32 × 16 and then 16 × 16.
    while (t.width > t.height) {
        const int32_t half = t.width / 2;
        for (int32_t y = 0; y < t.height; ++y) {
            for (int32_t x = 0; x < half; ++x) {
                const uint8_t* left = t.pixel(2 * x, y);
                const uint8_t* right = t.pixel(2 * x + 1, y);
                // Writing row y in the narrower layout only touches texels already read.
                uint8_t* out = t.pixels.data() + (static_cast<size_t>(y) * half + x) * 4;
                for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((left[c] + right[c]) / 2);
            }
        }
        t.width = half;
        // Shrinking after the pass keeps the rows written in the narrow layout, which sit at the
        // front of the vector.
        t.pixels.resize(static_cast<size_t>(t.width) * t.height * 4);
    }
    // Here the width is unchanged, so pixel() already addresses the halved layout, and output row
    // y never lies past the rows 2y and 2y + 1 it reads.
    while (t.height > t.width) {
        const int32_t half = t.height / 2;
        for (int32_t y = 0; y < half; ++y) {
            for (int32_t x = 0; x < t.width; ++x) {
                const uint8_t* lower = t.pixel(x, 2 * y);
                const uint8_t* upper = t.pixel(x, 2 * y + 1);
                uint8_t* out = t.pixel(x, y);
                for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((lower[c] + upper[c]) / 2);
            }
        }
        t.height = half;
        t.pixels.resize(static_cast<size_t>(t.width) * t.height * 4);
    }
}

void next_mip_level(const ImageBuffer& level, ImageBuffer& next)
{
    // Example: 32 × 1 gives 16 × 1, so a one-row level keeps shrinking along its other side.
    next.width = std::max(level.width / 2, 1);
    next.height = std::max(level.height / 2, 1);
    next.pixels.assign(static_cast<size_t>(next.width) * next.height * 4, 0);
    for (int32_t y = 0; y < next.height; ++y) {
        for (int32_t x = 0; x < next.width; ++x) {
            // The second row of the 2 × 2 block is taken two rows down, as the engine's images
            // have always been filtered; the edge texels fall back to fewer samples.
            const bool right = x < next.width - 1;
            const bool below = y < next.height - 1;
            const uint8_t* s0 = level.pixel(2 * x, 2 * y);
            const uint8_t* s1 = right ? level.pixel(2 * x + 1, 2 * y) : nullptr;
            const uint8_t* s2 = right && below ? level.pixel(2 * x + 1, 2 * y + 2) : nullptr;
            const uint8_t* s3 = below ? level.pixel(2 * x, 2 * y + 2) : nullptr;
            uint8_t* out = next.pixel(x, y);
            for (int c = 0; c < 4; ++c) {
                int value;
                // Weights 4, 2, 2 and 1 sum to 9: s0 at 90 with the others at 0 gives 40, the
                // integer division rounding down.
                if (s2) value = (4 * s0[c] + 2 * s1[c] + 2 * s2[c] + s3[c]) / 9;
                else if (s1) value = (2 * s0[c] + s1[c]) / 3;
                else if (s3) value = (2 * s0[c] + s3[c]) / 3;
                else value = s0[c];
                out[c] = static_cast<uint8_t>(value);
            }
        }
    }
}
