/*
 * Copies pixels back out of the current render target: into a sprite's texture slot, as one packed
 * colour, or into an image file of the whole screen. Callers give y from the top, and the code
 * flips it to OpenGL's bottom-up rows using target_height. Each reading function here flushes the
 * sprite batch first, so sprites still waiting in the batch are in the framebuffer before it is
 * read. When the framebuffer has no alpha channel, grabbed sprites take their transparency from
 * the sprite colour key. That key is compared as the framebuffer stores it, found by writing it to
 * a pixel and reading it back.
 */
#include "foundation/engine_state.h"
#include "gfx2d/backgrounds.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/image_texels.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/surface_commands.h"
#include "gfx2d/surfaces.h"
#include "gfx2d/texture_store.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"

#include <GL/glext.h>

#include <algorithm>
#include <array>

// Alpha bits of the framebuffer, read at the first grab; -1 means not read yet. Above zero, grabs
// copy straight into the texture; zero takes the colour-key path.
int32_t window_alpha_bits = -1;

namespace {

// Pixels read from the screen; it keeps its capacity, growing to the largest size asked for.
ImageBuffer read_back;

// True when drawing goes to an off-screen surface that exists (nonzero width); reads then use the
// surface's colour attachment instead of the window's back buffer.
bool surface_with_framebuffer(const GraphicsDevice& device)
{
    const int32_t target = device.current_render_target;
    return target >= 0 && target < surface_count && device.surfaces[target].width != 0;
}

// Reads a rectangle of the current target, given in rows from its bottom, bottom row first.
void read_rectangle(const GraphicsDevice& device, int32_t x, int32_t y_from_bottom, int32_t width, int32_t height,
                    uint8_t* out)
{
    // Pack state is set on every read so rows arrive tightly packed at 4 bytes a pixel with
    // nothing skipped, whatever other code left set.
    glReadBuffer(surface_with_framebuffer(device) ? GL_COLOR_ATTACHMENT0_EXT : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(x, y_from_bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

std::array<uint8_t, 4> pixel_at(const GraphicsDevice& device, int32_t x, int32_t y)
{
    std::array<uint8_t, 4> rgba{};
    // Converts a top-based y to a bottom-based row: on a target 480 high, y = 0 reads row 479.
    read_rectangle(device, x, target_height(device) - 1 - y, 1, 1, rgba.data());
    return rgba;
}

int32_t colour_of(const uint8_t* rgba)
{
    // Red in the low byte, then green, then blue; alpha is dropped. Red 255, green 0, blue 1 gives
    // 0x0100FF.
    return rgba[0] | rgba[1] << 8 | rgba[2] << 16;
}

// How the framebuffer stores the sprite colour key: a pixel is set to it and read back.
int32_t stored_colour_key(GraphicsDevice& device)
{
    // A key of 0 is returned as is, without touching the screen.
    const int32_t key = device.sprite_colour_key;
    if (key == 0) return 0;
    // The pixel at (4, 4) is overwritten and then restored from its read-back colour. The key is
    // compared as stored, so the test in GrabSprite matches pixels as the framebuffer actually
    // holds them.
    const int32_t old = colour_of(pixel_at(device, 4, 4).data());
    set_pixel(4, 4, key);
    const int32_t stored = colour_of(pixel_at(device, 4, 4).data());
    set_pixel(4, 4, old);
    return stored;
}

} // namespace

bool GrabSprite(GraphicsDevice& device, int32_t slot_number, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Fails on a slot outside the table, a device not initialised, an empty size, or a side larger
    // than the largest texture.
    if (!slot_in_table(slot_number) || !device.initialised || width <= 0 || height <= 0) return false;
    if (width > largest_texture_side() || height > largest_texture_side()) return false;
    flush_sprite_batch();
    if (window_alpha_bits < 0) glGetIntegerv(GL_ALPHA_BITS, &window_alpha_bits);

    TextureSlot& slot = device.slots[slot_number];
    const int32_t texture_width = texture_side(width), texture_height = texture_side(height);
    // A new texture is made only when none exists or the rounded size from texture_side differs;
    // otherwise the grab overwrites the existing texture in place.
    if (slot.texture == 0 || slot.texture_width != texture_width || slot.texture_height != texture_height) {
        device.DeleteSlot(slot_number);
        make_blank_texture(&slot.texture, texture_width, texture_height);
    }
    // Pixels kept from an earlier image no longer match what the texture will hold, so they are
    // dropped.
    delete[] device.kept_pixels[slot_number];
    device.kept_pixels[slot_number] = nullptr;
    record_slot_image(slot, width, height, texture_width, texture_height);

    // Example: target 480 high, y 10, height 50 gives bottom row 420, the lowest row of the
    // rectangle in OpenGL terms.
    const int32_t bottom = target_height(device) - height - y;
    if (window_alpha_bits > 0) {
        glBindTexture(GL_TEXTURE_2D, slot.texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, bottom, width, height);
    } else {
        // No alpha in the framebuffer: the colour key marks what is transparent.
        const int32_t key = stored_colour_key(device);
        prepare_image(read_back, width, height);
        read_rectangle(device, x, bottom, width, height, read_back.pixels.data());
        // Every pixel whose colour equals the stored key gets alpha 0; every other pixel gets 255.
        for (size_t i = 0; i < read_back.pixels.size(); i += 4)
            read_back.pixels[i + 3] = colour_of(&read_back.pixels[i]) == key ? 0 : 255;
        glBindTexture(GL_TEXTURE_2D, slot.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read_back.pixels.data());
    }
    // The texture was bound behind the device's record of bindings.
    BindTexture(device, -1, -1, false);
    return true;
}

bool grab_sprite(double slot, double x, double y, double width, double height)
{
    // Arguments are truncated to integers; false when there is no device or the grab is refused.
    return engine.device != nullptr &&
           GrabSprite(*engine.device, truncate_to_int32(slot), truncate_to_int32(x), truncate_to_int32(y),
                      truncate_to_int32(width), truncate_to_int32(height));
}

void grab_background(double number)
{
    if (engine.device != nullptr) GrabBackground(*engine.device, truncate_to_int32(number));
}

int32_t get_pixel(double x, double y)
{
    GraphicsDevice* device = engine.device;
    // Answers 0 without a ready device, which is also the packed value of black.
    if (device == nullptr || !device->initialised) return 0;
    flush_sprite_batch();
    return colour_of(pixel_at(*device, truncate_to_int32(x), truncate_to_int32(y)).data());
}

bool SaveScreenBuffer(GraphicsDevice& device, GLenum buffer, const char* path)
{
    ImageBuffer image;
    // Fails on a device not initialised, or when prepare_image fails or yields no pixels.
    if (!device.initialised || !prepare_image(image, device.width, device.height) || image.pixels.empty())
        return false;
    flush_sprite_batch();
    // The front buffer belongs to the window, whatever surface is being drawn.
    const OffscreenSurface* surface =
        surface_with_framebuffer(device) ? &device.surfaces[device.current_render_target] : nullptr;
    // A surface has its framebuffer bound. The binding saved with it is restored for the read, so
    // the requested buffer (GL_FRONT from save_screen) comes from what was bound before the
    // surface. The surface's framebuffer is rebound afterwards.
    if (surface != nullptr)
        gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(surface->saved_binding));
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, device.width, device.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glReadBuffer(GL_BACK);
    if (surface != nullptr) gl_ext.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, surface->framebuffer);
    // What is shown has no transparency; rows arrive bottom first.
    const size_t row_bytes = static_cast<size_t>(image.width) * 4;
    // Rows are swapped top with bottom in pairs; with an odd height the middle row stays.
    for (int32_t y = 0; y < image.height / 2; ++y)
        std::swap_ranges(image.pixel(0, y), image.pixel(0, y) + row_bytes, image.pixel(0, image.height - 1 - y));
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return SaveImageFile(path, image);
}

bool save_screen(const StringValue& file)
{
    // Reads the front buffer; any failure, including no device, sets error_no_such_file.
    if (engine.device != nullptr && SaveScreenBuffer(*engine.device, GL_FRONT, file.c_str())) return true;
    set_last_error(error_no_such_file);
    return false;
}
