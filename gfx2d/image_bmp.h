// The engine's own BMP reader (1, 2, 4, 8, 16, 24 and 32 bits; the 12-byte info header and the
// 40-byte one with its longer forms of 52, 56, 108 and 124 bytes; bit-field masks with or without
// alpha; RLE8 and RLE4) and its 24-bit BMP writer.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a whole BMP file held in memory. False when the bytes are not a BMP this reader knows,
// the file is shorter than its headers claim, or its contents contradict themselves (a palette
// index past the palette, a run past the picture, overlapping masks); the reader never looks past
// size bytes.
bool decode_bmp(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image);

// A 24-bit bottom-up BMP. Pixels that are not fully opaque are written as the bytes 255, 0, 128
// (blue, green, red).
std::vector<uint8_t> encode_bmp(const ImageBuffer& image);
