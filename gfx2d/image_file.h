// Image files as bytes: which reader decodes them, which writer a file name asks for.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Tries the BMP reader, then PNG, then JPEG. name is only used in decoder messages.
bool decode_image_bytes(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image, const char* name);
// Fonts accept BMP and PNG only.
bool decode_font_bytes(const uint8_t* data, size_t size, int32_t colour_key, ImageBuffer& image, const char* name);

enum class ImageFileFormat { bmp, png, jpeg, none };
// ".png" in any letter case: PNG; a name ending in j, p, g in any case: JPEG; a memory file
// name: none (memory files cannot be written); anything else: BMP.
ImageFileFormat image_format_for_name(const char* path);
// Encodes the image as the format the name asks for; false for none or an encoder error.
bool encode_image_for_name(const char* path, const ImageBuffer& image, std::vector<uint8_t>& out);
