/*
 * Gives each of the surface_count records a texture slot that drawing can go into. Where the
 * driver gives a framebuffer object, its colour buffer is the slot's texture. Without one, the
 * record's width stays 0 and the surface is emulated on the window's top-left corner. UseSurface
 * saves that area into scratch_slot and shows the surface's image there. FinishSurface grabs the
 * area back into the surface's slot and restores the saved pixels. current_render_target holds the
 * surface in use or -1, and every switch flushes the sprite batch first because pending quads
 * belong to the old target.
 */
#include "gfx2d/surfaces.h"

#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/surface_commands.h"
#include "gfx2d/texture_store.h"
#include "platform/console.h"
#include "foundation/number_text.h"


namespace {

// If any of these is missing, CreateFramebuffer fails and the surface falls back to emulation.
bool framebuffer_functions_present()
{
    return gl_ext.glGenFramebuffersEXT != nullptr && gl_ext.glGenRenderbuffersEXT != nullptr &&
           gl_ext.glBindRenderbufferEXT != nullptr && gl_ext.glRenderbufferStorageEXT != nullptr &&
           gl_ext.glCheckFramebufferStatusEXT != nullptr && gl_ext.glBindFramebufferEXT != nullptr &&
           gl_ext.glFramebufferTexture2DEXT != nullptr && gl_ext.glFramebufferRenderbufferEXT != nullptr &&
           gl_ext.glDeleteFramebuffersEXT != nullptr && gl_ext.glDeleteRenderbuffersEXT != nullptr;
}

void delete_framebuffer(OffscreenSurface& surface)
{
    if (surface.framebuffer != 0 && gl_ext.glDeleteFramebuffersEXT != nullptr)
        gl_ext.glDeleteFramebuffersEXT(1, &surface.framebuffer);
    if (surface.depth_buffer != 0 && gl_ext.glDeleteRenderbuffersEXT != nullptr)
        gl_ext.glDeleteRenderbuffersEXT(1, &surface.depth_buffer);
    // A width of 0 is what UseSurface and FinishSurface read as no framebuffer.
    surface.framebuffer = surface.depth_buffer = 0;
    surface.width = surface.height = 0;
}

// The framebuffer must be bound. UseSurface attaches again on each use, so drawing goes into
// whatever texture the slot holds at that moment.
void attach(const OffscreenSurface& surface, GLuint texture)
{
    gl_ext.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    gl_ext.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                        surface.depth_buffer);
}

// The slot's image drawn at the top-left corner as it is: no blending, no alpha test, no tint,
// so the target takes its texels, alpha included.
void copy_slot_to_target(int32_t slot)
{
    // Saving the enables, blend function and current colour keeps the caller's alpha mode intact.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    draw_sprite(slot, 0, 0);
    // The quad is drawn before the pop, so it uses these settings and not the restored ones.
    flush_sprite_batch();
    glPopAttrib();
}

void forget_kept_pixels(GraphicsDevice& device, int32_t slot)
{
    // These pixels no longer match the slot's texture once the surface is drawn into.
    delete[] device.kept_pixels[slot];
    device.kept_pixels[slot] = nullptr;
}

} // namespace

bool CreateFramebuffer(OffscreenSurface& surface, GLuint texture, int32_t width, int32_t height, bool depth)
{
    // Any earlier framebuffer and depth buffer of the record are freed before new ones are made.
    delete_framebuffer(surface);
    if (!framebuffer_functions_present()) return false;
    gl_ext.glGenFramebuffersEXT(1, &surface.framebuffer);
    if (surface.framebuffer == 0) {
        platform_write_output("glGenFramebuffersExt failed\n");
        return false;
    }
    if (depth) {
        gl_ext.glGenRenderbuffersEXT(1, &surface.depth_buffer);
        if (surface.depth_buffer == 0) {
            platform_write_output("glGenRenderbuffersExt failed\n");
            delete_framebuffer(surface);
            return false;
        }
        gl_ext.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, surface.depth_buffer);
        gl_ext.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    }
    // Completeness depends on the attachments, so they are made before the check.
    GLint previous = 0;
    // The binding in force beforehand is restored afterwards, so creating a surface never changes
    // where drawing goes.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, surface.framebuffer);
    attach(surface, texture);
    const bool complete = gl_ext.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    if (!complete) {
        platform_write_output("glCheckFramebufferStatusExt failed\n");
        delete_framebuffer(surface);
        return false;
    }
    // The size is recorded only on success.
    surface.width = width;
    surface.height = height;
    return true;
}

void CreateSurface(GraphicsDevice& device, int32_t number, int32_t slot_number, int32_t width, int32_t height)
{
    if (number < 0 || number >= surface_count || !slot_in_table(slot_number) || !device.initialised) return;
    if (width <= 0 || height <= 0 || width > largest_texture_side() || height > largest_texture_side()) return;
    // Finishing the current surface first puts its drawing back and restores the binding before
    // the slot is replaced.
    if (device.current_render_target == number) FinishSurface(device);
    flush_sprite_batch();
    // The sides become powers of two, at least 2. For example, 100 × 1 gives a 128 × 2 texture.
    int32_t texture_width = 2, texture_height = 2;
    while (texture_width < width) texture_width *= 2;
    while (texture_height < height) texture_height *= 2;

    device.DeleteSlot(slot_number);
    TextureSlot& slot = device.slots[slot_number];
    make_blank_texture(&slot.texture, texture_width, texture_height);
    // The image is width × height in the texture's lower-left part.
    record_slot_image(slot, width, height, texture_width, texture_height);

    OffscreenSurface& surface = device.surfaces[number];
    // On failure the width stays 0 and the surface is used emulated, so the result is not checked.
    CreateFramebuffer(surface, slot.texture, texture_width, texture_height, true);
    surface.slot = slot_number;
}

void UseSurface(GraphicsDevice& device, int32_t number)
{
    // Only one surface is current at a time, and the previous one gets its drawing first.
    FinishSurface(device);
    if (number < 0 || number >= surface_count || loaded_slot(&device, device.surfaces[number].slot) == nullptr) {
        device.Setup2D(0, 0, 0, 0);
        return;
    }
    OffscreenSurface& surface = device.surfaces[number];
    const TextureSlot& slot = device.slots[surface.slot];
    device.current_render_target = number;
    if (surface.width != 0) {
        flush_sprite_batch();
        // FinishSurface binds this saved framebuffer again.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &surface.saved_binding);
        gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, surface.framebuffer);
        attach(surface, slot.texture);
        device.Setup2D(0, 0, slot.width, slot.height);
        // The framebuffer's origin is the texture's lower-left corner, not the window's.
        glViewport(0, 0, slot.width, slot.height);
    } else {
        // Emulated: the window's corner is saved, then shows the surface's image, and is drawn on.
        device.Setup2D(0, 0, slot.width, slot.height);
        // Keeps the window's pixels that the surface will cover.
        GrabSprite(device, scratch_slot, 0, 0, slot.width, slot.height);
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
        // Filling with the colour key leaves parts the surface image does not cover in the key.
        // When the window has no alpha bits, GrabSprite then makes them transparent.
        draw_rectangle(0, 0, slot.width, slot.height, device.sprite_colour_key);
        glPopAttrib();
        copy_slot_to_target(surface.slot);
    }
    forget_kept_pixels(device, surface.slot);
}

void FinishSurface(GraphicsDevice& device)
{
    const int32_t number = device.current_render_target;
    if (number < 0 || number >= surface_count) return;
    flush_sprite_batch();
    OffscreenSurface& surface = device.surfaces[number];
    // A framebuffer only needs the old binding back. An emulated surface grabs the area into its
    // slot first, and only then restores the window from scratch_slot.
    if (surface.width != 0) {
        gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(surface.saved_binding));
    } else if (loaded_slot(&device, surface.slot) != nullptr) {
        const TextureSlot& slot = device.slots[surface.slot];
        GrabSprite(device, surface.slot, 0, 0, slot.width, slot.height);
        copy_slot_to_target(scratch_slot);
    }
    device.current_render_target = -1;
    // Drawing returns to the whole window.
    device.Setup2D(0, 0, 0, 0);
}

void ReleaseSurfaces(GraphicsDevice& device)
{
    if (!device.initialised) return;
    // The window's framebuffer is bound again before any framebuffer is deleted.
    FinishSurface(device);
    for (OffscreenSurface& surface : device.surfaces) {
        delete_framebuffer(surface);
        surface = OffscreenSurface{};
    }
}

void create_surface(double surface, double slot, double width, double height)
{
    if (engine.device == nullptr) return;
    // Arguments are truncated to integers, and nothing happens without a device.
    CreateSurface(*engine.device, truncate_to_int32(surface), truncate_to_int32(slot), truncate_to_int32(width),
                  truncate_to_int32(height));
}

void use_surface(double surface)
{
    if (engine.device != nullptr) UseSurface(*engine.device, truncate_to_int32(surface));
}
