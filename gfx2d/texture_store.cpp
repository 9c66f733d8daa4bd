/*
 * Turns image buffers into OpenGL textures held in the device's slot table and binds them for
 * drawing. StoreImageInSlot empties the slot, checks the power-of-two size against the driver
 * limit, and calls UploadTexture. It then records sizes and scales. UploadTexture copies a
 * rectangle into texels, prepares their edges, and creates the texture, plus a mipmapped square
 * copy for sprite slots. Uploading and binding both flush the pending sprite batch before changing
 * OpenGL bindings. The commands at the end reach the slots through engine.device and give false,
 * zeros or -1 when there is no device.
 */
#include "gfx2d/texture_store.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/image_commands.h"
#include "gfx2d/image_texels.h"
#include "gfx2d/read_sprite.h"
#include "gfx2d/sprite_batch.h"

#include <algorithm>
#include <vector>

namespace {

// Slot sizes are 16-bit fields, so no texture side may reach 32768.
constexpr int32_t largest_recorded_side = 16384;

void set_repeat_wrap()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void upload_level(GLint level, const ImageBuffer& texels)
{
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, texels.width, texels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.pixels.data());
}

void upload_mipmapped_copy(ImageBuffer& texels, GLuint* mipmapped)
{
    if (*mipmapped != 0) glDeleteTextures(1, mipmapped);
    glGenTextures(1, mipmapped);
    glBindTexture(GL_TEXTURE_2D, *mipmapped);
    set_repeat_wrap();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // The caller's texels are squared and shrunk in place, so this copy must be made after the
    // level-0 upload of the original shape.
    make_square(texels);
    upload_level(0, texels);
    ImageBuffer next;
    // Each pass builds the next level from the current one; the swap makes it the source of the
    // following level, until the width reaches 1.
    for (GLint level = 1; texels.width > 1; ++level) {
        next_mip_level(texels, next);
        upload_level(level, next);
        std::swap(texels, next);
    }
}

} // namespace

int32_t largest_texture_side()
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The clamp keeps every recorded side within the 16-bit slot fields.
    return std::min<int32_t>(largest, largest_recorded_side);
}

bool StoreImageInSlot(GraphicsDevice& device, int32_t slot, const ImageBuffer& image, bool normal_map)
{
    if (!slot_in_table(slot)) return false;
    // Emptying the slot first means every failure below leaves it empty, even on an uninitialised
    // device.
    device.DeleteSlot(slot);
    if (!device.initialised || image.width <= 0 || image.height <= 0) return false;
    const int32_t texture_width = texture_side(image.width), texture_height = texture_side(image.height);
    // A picture beyond the driver's largest texture is refused whole rather than cut: a cut
    // texture would no longer match the sizes and scales recorded for the slot.
    const int32_t largest = largest_texture_side();
    if (texture_width > largest || texture_height > largest) return false;

    TextureSlot& entry = device.slots[slot];
    const bool font = slot >= first_font_slot;
    // Font slots get nearest filtering and no mipmapped copy, and only sprite slots may become
    // normal maps.
    const bool uploaded = UploadTexture(image, 0, 0, 0, 0, &entry.texture, font ? nullptr : &entry.mipmapped_texture,
                                        !font && normal_map, font);
    entry.texture_width = static_cast<int16_t>(texture_width);
    entry.texture_height = static_cast<int16_t>(texture_height);
    entry.width = static_cast<int16_t>(image.width);
    entry.height = static_cast<int16_t>(image.height);
    // For a 100-pixel-wide image in a 128-texel texture, u_scale is 0.78125, the fraction of the
    // texture the image covers.
    entry.u_scale = static_cast<float>(image.width) / static_cast<float>(texture_width);
    entry.v_scale = static_cast<float>(image.height) / static_cast<float>(texture_height);
    // The sizes were recorded before the upload result is checked, so a failed upload deletes the
    // slot again.
    if (!uploaded) {
        device.DeleteSlot(slot);
        return false;
    }
    return true;
}

bool UploadTexture(const ImageBuffer& image, int32_t x, int32_t y, int32_t width, int32_t height, GLuint* texture,
                   GLuint* mipmapped, bool normal_map, bool nearest)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ImageRectangle rectangle{x, y, width, height};
    // Fails before any OpenGL state changes when the rectangle cannot be resolved against the
    // image and the driver's largest texture.
    if (!resolve_upload_rectangle(image, rectangle, largest)) return false;

    flush_sprite_batch();  // the upload changes the binding pending sprites are drawn with
    ImageBuffer texels;
    copy_to_texels(image, rectangle, texels);
    // Nearest-filtered textures (fonts) never blend a texel with its neighbours, so their
    // transparent texels can keep their colour.
    if (!nearest) bleed_edges(texels);
    if (normal_map) make_normal_map(texels);

    // Resetting the unpack state makes OpenGL read the texels as tightly packed rows from their
    // start, whatever earlier pixel-store calls left behind.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // The previous name is released before a new one is generated, so re-uploading into the same
    // slot does not keep the old texture alive.
    if (*texture != 0) glDeleteTextures(1, texture);
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    set_repeat_wrap();
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    upload_level(0, texels);
    // Must follow the level-0 upload, because the mipmapped copy alters texels.
    if (mipmapped != nullptr) upload_mipmapped_copy(texels, mipmapped);
    return true;
}

void BindTexture(GraphicsDevice& device, int32_t slot, int32_t second_slot, bool mipmapped, const GLuint* names)
{
    flush_sprite_batch();
    device.bound_texture = slot;
    device.second_bound_texture = second_slot;
    device.mipmapped_binding = mipmapped ? 1 : 0;
    // Slots outside the table map to texture name 0.
    auto name_of = [&](int32_t s) -> GLuint {
        if (!slot_in_table(s)) return 0;
        if (names != nullptr) return names[s];
        return mipmapped ? device.slots[s].mipmapped_texture : device.slots[s].texture;
    };
    auto bind_on_current_unit = [&](int32_t s) {
        glBindTexture(GL_TEXTURE_2D, name_of(s));
        glEnable(GL_TEXTURE_2D);
        set_repeat_wrap();
    };
    auto disable_on_current_unit = [] {
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_COLOR_MATERIAL);
    };

    // Without multitexturing only the current unit is used and second_slot is ignored.
    if (gl_ext.glActiveTextureARB == nullptr) {
        if (slot < 0) disable_on_current_unit();
        else bind_on_current_unit(slot);
        return;
    }
    // Unit 1 is set before unit 0, so unit 0 is the active unit when the function returns.
    gl_ext.glActiveTextureARB(GL_TEXTURE1_ARB);
    if (slot >= 0 && second_slot >= 0) bind_on_current_unit(slot);
    else glDisable(GL_TEXTURE_2D);
    gl_ext.glActiveTextureARB(GL_TEXTURE0_ARB);
    if (slot < 0) disable_on_current_unit();
    else bind_on_current_unit(second_slot >= 0 ? second_slot : slot);
}

// 0, 0 for an empty slot or one outside the table.
void sprite_size(double slot_number, int32_t& width, int32_t& height)
{
    const int32_t slot = truncate_to_int32(slot_number);
    width = height = 0;
    if (engine.device == nullptr || !slot_in_table(slot)) return;
    width = engine.device->slots[slot].width;
    height = engine.device->slots[slot].height;
}

// The lowest empty sprite slot, or -1.
int32_t first_free_sprite()
{
    if (engine.device == nullptr) return -1;
    for (int32_t slot = 0; slot < first_font_slot; ++slot)
        if (engine.device->slots[slot].width == 0) return slot;
    return -1;
}

// Both the sprite and the font colour key; -1 disables keying.
void set_colour_key(double colour)
{
    if (engine.device == nullptr) return;
    // One value sets both keys.
    engine.device->sprite_colour_key = engine.device->font_colour_key = truncate_to_int32(colour);
}

// One pixel per element: red in the low byte, then green, blue and alpha. False (slot unchanged)
// unless width × height is the array's element count.
bool array_to_sprite(const IntegerArray& pixels, double slot_number, double width_number, double height_number)
{
    const int32_t slot = truncate_to_int32(slot_number);
    // 64-bit sizes keep width × height from overflowing before it is compared with the element
    // count.
    const int64_t width = truncate_to_int32(width_number), height = truncate_to_int32(height_number);
    if (engine.device == nullptr || !slot_in_table(slot) || width < 1 || height < 1 ||
        width * height != pixels.count())
        return false;
    ImageBuffer image;
    if (!prepare_image(image, width, height)) return false;
    const int32_t* in = pixels.data();
    for (size_t i = 0; i < static_cast<size_t>(width * height); ++i) {
        const uint32_t value = static_cast<uint32_t>(in[i]);
        // Byte c of the element goes to channel c, so 0x80FF0000 gives red 0, green 0, blue 0xFF
        // and alpha 0x80.
        for (int c = 0; c < 4; ++c) image.pixels[i * 4 + c] = static_cast<uint8_t>(value >> (8 * c));
    }
    return StoreImageInSlot(*engine.device, slot, image, false);
}

// Fills the array with the slot's width × height pixels; false for an empty slot.
bool sprite_to_array(IntegerArray& pixels, double slot_number)
{
    const int32_t slot = truncate_to_int32(slot_number);
    ImageBuffer image;
    if (engine.device == nullptr || !slot_in_table(slot) || !ReadSprite(*engine.device, slot, image)) return false;
    const int32_t count = image.width * image.height;
    pixels.dimension(count);
    int32_t* out = pixels.data();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = &image.pixels[static_cast<size_t>(i) * 4];
        // Alpha is widened to unsigned before the 24-bit shift, since shifting an int value of 128
        // or more that far would overflow.
        out[i] = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    }
    return true;
}
