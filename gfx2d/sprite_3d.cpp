/*
 * Draws a slot's image as a quad that always faces the camera. The camera's right and up axes are
 * read from the model-view matrix and scaled by the image size. The four corners go into the
 * text-vertex buffer and are drawn as one fan with the slot's texture clamped.
 */
#include "gfx2d/sprite_3d.h"

#include "gfx2d/graphics_device.h"
#include "gfx2d/text_vertices.h"
#include "gfx2d/texture_store.h"

void DrawSprite3D(GraphicsDevice& device, int32_t slot_number, float x, float y, float z, float scale)
{
    if (slot_number < 0 || slot_number >= texture_slot_count) return;
    const TextureSlot& slot = device.slots[slot_number];
    if (slot.width == 0 || slot.texture_width <= 0 || slot.texture_height <= 0) return;

    // The model-view matrix's rows are the camera's right and up axes in object space.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Integer division halves the half-width, so a 64-texel-wide slot at scale 1 gives 16 each
    // side, 32 in all, which is width / 2. The bottom edge runs through (x, y, z) and the quad
    // rises from there along up.
    const float half_width = static_cast<float>(slot.width / 4) * scale;
    const float height = static_cast<float>(slot.height / 2) * scale;
    const float right[3] = {m[0] * half_width, m[4] * half_width, m[8] * half_width};
    const float up[3] = {m[1] * height, m[5] * height, m[9] * height};
    // Stopping half a texel inside the image's edge keeps sampling off the texture's unused
    // padding. For example, an image 60 wide in a 64-wide texture gives u1 = 59.5 / 64.
    const float u1 = (static_cast<float>(slot.width) - 0.5f) / static_cast<float>(slot.texture_width);
    const float v1 = (static_cast<float>(slot.height) - 0.5f) / static_cast<float>(slot.texture_height);

    float* out = reserve_text_vertices(device, 4);
    put_vertex(out, x - right[0], y - right[1], z - right[2], 0, 0);
    put_vertex(out, x + right[0], y + right[1], z + right[2], u1, 0);
    put_vertex(out, x + right[0] + up[0], y + right[1] + up[1], z + right[2] + up[2], u1, v1);
    put_vertex(out, x - right[0] + up[0], y - right[1] + up[1], z - right[2] + up[2], 0, v1);
    device.text_vertex_count = 4;

    BindTexture(device, slot_number, -1, false);
    // Clamping keeps the edges from blending with the opposite side of the texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    draw_vertex_array(device, slot, GL_TRIANGLE_FAN, 4);
}
