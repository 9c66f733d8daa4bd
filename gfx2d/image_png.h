// PNG reading and writing through libpng, from and to bytes in memory.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes grey, RGB and RGBA PNGs of any bit depth (palettes and the transparency chunk expanded,
// 16-bit samples reduced to 8). Grey with alpha is refused. The colour key applies to RGB images
// only. name appears in the messages written to standard output. Any libpng error fails the
// decode; the process never ends here.
bool decode_png(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image, const char* name,
                int64_t max_pixels = image_pixel_limit);

// 8-bit RGBA, not interlaced, rows top first. False (out emptied) on a libpng error.
bool encode_png(const ImageBuffer& image, std::vector<uint8_t>& out);
