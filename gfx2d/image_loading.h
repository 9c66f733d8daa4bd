// Image files and texture slots: decoding a file into a slot, writing images to files, and the
// load and save commands.
#pragma once

#include "foundation/string_value.h"
#include "gfx2d/image_buffer.h"
#include "gfx2d/image_commands.h"

#include <cstdint>

class GraphicsDevice;

// Reads the file (disk or memory file name, no resolver) and tries BMP, then PNG, then JPEG.
bool DecodeImageFile(const char* path, int32_t colour_key, ImageBuffer& image);
// Empties the slot, then decodes the file into it. False leaves the slot empty.
bool LoadImageIntoSlot(GraphicsDevice& device, int32_t slot, const char* path, int32_t colour_key, bool normal_map);
// PNG for ".png", JPEG for names ending in "jpg", else a 24-bit BMP. Memory files are not written.
bool SaveImageFile(const char* path, const ImageBuffer& image);
