// JPEG reading and writing through libjpeg-turbo, from and to bytes in memory.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes grey, colour and four-component JPEGs (fancy upsampling off). No colour key applies to
// JPEG images. A library error prints its message on standard error and fails the decode; it
// never ends the process.
bool decode_jpeg(const uint8_t* data, size_t size, ImageBuffer& image, int64_t max_pixels = image_pixel_limit);

// RGB at quality 80; alpha is dropped. False (out emptied) on a library error.
bool encode_jpeg(const ImageBuffer& image, std::vector<uint8_t>& out);
