/*
 * Helpers that the 2D drawing code shares. They look up loaded slots, create and filter GL
 * textures, and record slot sizes. They also derive vertex alpha from the colour key and the
 * current alpha, and report the height of the current render target. Each function works only on
 * the GraphicsDevice it is given and on the current GL state.
 */
#include "gfx2d/drawing_2d.h"

#include "gfx2d/graphics_device.h"
#include "gfx2d/texture_store.h"

#include <GL/gl.h>

#include <vector>

const TextureSlot* loaded_slot(const GraphicsDevice* device, int32_t slot)
{
    if (device == nullptr || !slot_in_table(slot)) return nullptr;
    const TextureSlot& entry = device->slots[slot];
    // A slot counts as loaded only with positive sizes and a texture name.
    if (entry.width <= 0 || entry.height <= 0 || entry.texture == 0) return nullptr;
    return &entry;
}

void restore_alpha_test()
{
    // Blending and the alpha test are kept mutually exclusive.
    if (glIsEnabled(GL_BLEND)) glDisable(GL_ALPHA_TEST);
    else glEnable(GL_ALPHA_TEST);
}

void apply_smoothing_filter(const GraphicsDevice& device)
{
    const GLint filter = device.smoothing ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void make_blank_texture(unsigned int* texture, int32_t width, int32_t height)
{
    // The old texture is deleted so that repeated calls do not leak texture names.
    if (*texture != 0) glDeleteTextures(1, texture);
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Zeros make the new texture start fully transparent black.
    const std::vector<uint8_t> zeros(static_cast<size_t>(width) * height * 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
}

void record_slot_image(TextureSlot& slot, int32_t width, int32_t height, int32_t texture_width,
                       int32_t texture_height)
{
    slot.width = static_cast<int16_t>(width);
    slot.height = static_cast<int16_t>(height);
    slot.texture_width = static_cast<int16_t>(texture_width);
    slot.texture_height = static_cast<int16_t>(texture_height);
    // The fraction of the texture the image covers; a 100-pixel image in a 128 texture gives
    // 0.78125.
    slot.u_scale = static_cast<float>(width) / static_cast<float>(texture_width);
    slot.v_scale = static_cast<float>(height) / static_cast<float>(texture_height);
    // A new image drops any earlier frame size.
    slot.frame_width = slot.frame_height = 0;
}

uint8_t colour_alpha(const GraphicsDevice& device, int32_t colour)
{
    // The colour key wins over the current alpha.
    if (colour == device.sprite_colour_key) return 0;
    if (device.current_alpha == 1.0f) return 255;
    // Truncates; for example, alpha 0.5 gives 127.
    return static_cast<uint8_t>(device.current_alpha * 255.0f);
}

void (*leave_shadow_mode_hook)() = nullptr;

int32_t target_height(const GraphicsDevice& device)
{
    const int32_t target = device.current_render_target;
    // Falls back to the window height for a target index out of range or a surface with no width.
    if (target < 0 || target >= surface_count || device.surfaces[target].width == 0) return device.height;
    return device.slots[device.surfaces[target].slot].height;
}
