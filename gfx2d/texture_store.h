// The texture slots of the device: uploading pixels as OpenGL textures, binding, sizes and
// integer pixel arrays.
#pragma once

#include "gfx2d/image_buffer.h"
#include "gfx2d/image_commands.h"
#include "gfx2d/texture_slot.h"
#include "values/arrays.h"

#include <GL/gl.h>

#include <cstdint>

class GraphicsDevice;

inline bool slot_in_table(int32_t slot)
{
    return slot >= 0 && slot < texture_slot_count;
}

// The driver's largest texture side, at most 16384 (slot sizes are 16-bit fields).
int32_t largest_texture_side();
// Uploads the whole image into the slot: sprite slots get a linear texture and a mipmapped copy,
// font slots one nearest-filtered texture. Fails (slot empty) for an empty image, or one whose
// power-of-two texture would exceed the driver's largest texture or 16384 texels a side.
bool StoreImageInSlot(GraphicsDevice& device, int32_t slot, const ImageBuffer& image, bool normal_map);
// Uploads a rectangle of the image (a width or height of 0 runs to the image's edge) into a new
// texture name stored in *texture, replacing the old one, and when mipmapped is not null into a
// square mipmapped copy as well. Needs a current OpenGL context.
bool UploadTexture(const ImageBuffer& image, int32_t x, int32_t y, int32_t width, int32_t height, GLuint* texture,
                   GLuint* mipmapped, bool normal_map, bool nearest);
// Binds the slot's texture for drawing (negative: none). With two slots and multitexturing, the
// slot goes on unit 1 and the second slot on unit 0. names, when given, maps slots to texture
// names instead of the slot table.
void BindTexture(GraphicsDevice& device, int32_t slot, int32_t second_slot, bool mipmapped,
                 const GLuint* names = nullptr);

// The language's commands.
