// Image files and texture slots: decoding a file into a slot, writing images to files, and the
// load and save commands.
#pragma once

#include "foundation/string_value.h"
#include "gfx2d/image_buffer.h"

#include <cstdint>

class GraphicsDevice;

// Reads the file (disk or memory file name, no resolver) and tries BMP, then PNG, then JPEG.
bool DecodeImageFile(const char* path, int32_t colour_key, ImageBuffer& image);
// Empties the slot, then decodes the file into it. False leaves the slot empty.
bool LoadImageIntoSlot(GraphicsDevice& device, int32_t slot, const char* path, int32_t colour_key, bool normal_map);
// PNG for ".png", JPEG for names ending in "jpg", else a 24-bit BMP. Memory files are not written.
bool SaveImageFile(const char* path, const ImageBuffer& image);

// The language's commands. Each sets the last-error code: 3 when the file does not resolve or no
// reader takes it, 7 for a slot number outside the table.
void load_sprite(const StringValue& file, double slot);
void load_normal_map(const StringValue& file, double slot);
// Loads, then sets the animation frame size when the slot holds an image.
void load_sprite_frames(const StringValue& file, double slot, double frame_width, double frame_height);
// Writes the slot's image to a file; false and error 3 when it cannot be read back or written.
bool save_sprite(const StringValue& file, double slot);
