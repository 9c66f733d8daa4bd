/*
 * Copies a sprite slot's texture back into an ImageBuffer, top row first, by attaching the texture
 * to a temporary framebuffer object and reading it with glReadPixels. It needs an initialised
 * device, a slot with a texture and positive sides, and all five framebuffer entry points; without
 * any of them it returns false before touching OpenGL state.
 */
#include "gfx2d/read_sprite.h"

#include "gfx2d/gl_extensions.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/texture_store.h"

#include <algorithm>
#include <vector>

bool ReadSprite(GraphicsDevice& device, int32_t slot, ImageBuffer& image)
{
    if (!slot_in_table(slot) || !device.initialised) return false;
    const TextureSlot& entry = device.slots[slot];
    if (entry.width <= 0 || entry.height <= 0 || entry.texture == 0) return false;
    if (gl_ext.glGenFramebuffersEXT == nullptr || gl_ext.glBindFramebufferEXT == nullptr ||
        gl_ext.glFramebufferTexture2DEXT == nullptr || gl_ext.glCheckFramebufferStatusEXT == nullptr ||
        gl_ext.glDeleteFramebuffersEXT == nullptr)
        return false;

    // The texture itself becomes the colour buffer of a framebuffer of its own, so its texels are
    // read exactly as stored, whatever the window shows. Nothing is drawn, so no depth is needed.
    GLint previous = 0;
    // The previous binding is saved so that drawing goes on into whichever framebuffer was bound
    // before.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    GLuint framebuffer = 0;
    gl_ext.glGenFramebuffersEXT(1, &framebuffer);
    if (framebuffer == 0) return false;
    gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    gl_ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, entry.texture, 0);
    const bool complete = gl_ext.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    if (complete) {
        prepare_image(image, entry.width, entry.height);
        // Alignment 4 with no row length or skips matches four-byte RGBA texels, so each row fills
        // exactly width × 4 bytes of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(0, 0, entry.width, entry.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    }
    // The old binding is restored and the framebuffer deleted on both paths, before an incomplete
    // framebuffer returns false.
    gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    gl_ext.glDeleteFramebuffersEXT(1, &framebuffer);
    if (!complete) return false;

    // Textures hold the bottom row first.
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> swap(row);
    // Swapping row y with row height - 1 - y up to half the height flips the image; with height 5,
    // rows 0 and 1 swap with 4 and 3 while row 2 stays.
    for (int32_t y = 0; y < image.height / 2; ++y) {
        uint8_t* top = image.pixel(0, y);
        uint8_t* bottom = image.pixel(0, image.height - 1 - y);
        std::copy(top, top + row, swap.begin());
        std::copy(bottom, bottom + row, top);
        std::copy(swap.begin(), swap.end(), bottom);
    }
    return true;
}
