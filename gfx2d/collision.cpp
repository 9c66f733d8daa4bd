/*
 * Decides whether two sprites placed on the screen touch at a pixel that is opaque in both. The
 * script commands sprite_collision and frame_collision truncate their numbers and call
 * slots_collide. slots_collide builds a PlacedSprite for each slot through place and drops pairs
 * whose rectangles do not overlap. Only after that does it fetch each slot's alpha copy through
 * kept_alpha and scan the overlap. Each alpha copy is read back from its GL texture once and then
 * cached in the device's kept_pixels table, so later tests on the same slot make no GL calls.
 */
#include "gfx2d/collision.h"

#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_store.h"
#include "foundation/number_text.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// The intersection of two placed rectangles in screen pixels; 64-bit so x + width cannot overflow
// for any int32 inputs. It is empty when right <= left or bottom <= top.
struct Overlap {
    int64_t left, top, right, bottom;  // right and bottom exclusive
};

Overlap overlap_of(const PlacedSprite& a, const PlacedSprite& b)
{
    // Example: a at x 10 width 20 and b at x 25 width 20 give left 25 and right min(30, 45) = 30,
    // which is five shared columns.
    return {std::max<int64_t>(a.x, b.x), std::max<int64_t>(a.y, b.y),
            std::min(int64_t{a.x} + a.width, int64_t{b.x} + b.width),
            std::min(int64_t{a.y} + a.height, int64_t{b.y} + b.height)};
}

bool opaque(const PlacedSprite& s, int64_t px, int64_t py)
{
    // Screen pixel to texel: the offset inside the sprite plus the frame corner. The row is
    // flipped because alpha rows are stored bottom first; with image_height 64, frame_top 0 and py
    // equal to s.y, row is 63, the image's top row. texture_width is the stride because the
    // texture can be wider than the image.
    const int64_t column = px - s.x + s.frame_left;
    const int64_t row = s.image_height - 1 - (py - s.y + s.frame_top);
    return s.alpha[static_cast<size_t>(row) * s.texture_width + column] != 0;
}

bool both_opaque(const PlacedSprite& a, const PlacedSprite& b, int64_t px, int64_t py)
{
    return opaque(a, px, py) && opaque(b, px, py);
}

// The placed sprite for a slot, its frame when it has a frame size and frame is not negative.
bool place(GraphicsDevice& device, int32_t slot_number, int32_t frame, int32_t x, int32_t y, PlacedSprite& out)
{
    const TextureSlot* slot = loaded_slot(&device, slot_number);
    if (slot == nullptr) return false;
    out.texture_width = slot->texture_width;
    out.image_height = slot->height;
    out.x = x;
    out.y = y;
    out.width = slot->width;
    out.height = slot->height;
    // With no frame size or a negative frame, the whole image is compared.
    if (frame >= 0 && slot->frame_width > 0 && slot->frame_height > 0) {
        // At least 1, so the modulo and division below never divide by zero when a frame is wider
        // than the image. Example: width 100 and frame_width 32 give 3 per row, so frame 4 starts
        // at frame_left 32, one frame height down.
        const int32_t per_row = std::max(1, slot->width / slot->frame_width);
        out.width = slot->frame_width;
        out.height = slot->frame_height;
        out.frame_left = frame % per_row * slot->frame_width;
        out.frame_top = frame / per_row * slot->frame_height;
        // A frame past the image's edge has no pixels to compare.
        if (out.frame_left + out.width > slot->width || out.frame_top + out.height > slot->height) return false;
    }
    return true;
}

bool slots_collide(int32_t slot1, int32_t frame1, int32_t x1, int32_t y1, int32_t slot2, int32_t frame2, int32_t x2,
                   int32_t y2)
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return false;
    PlacedSprite a, b;
    if (!place(*device, slot1, frame1, x1, y1, a) || !place(*device, slot2, frame2, x2, y2, b)) return false;
    // The rectangle test comes first so that sprites far apart never cause a texture read-back.
    if (!rectangles_overlap(a, b)) return false;
    a.alpha = kept_alpha(*device, slot1);
    b.alpha = kept_alpha(*device, slot2);
    // kept_alpha is null for an empty slot, which counts as no collision.
    return a.alpha != nullptr && b.alpha != nullptr && placed_sprites_collide(a, b);
}

} // namespace

bool rectangles_overlap(const PlacedSprite& a, const PlacedSprite& b)
{
    const Overlap o = overlap_of(a, b);
    return o.right > o.left && o.bottom > o.top;
}

bool placed_sprites_collide(const PlacedSprite& a, const PlacedSprite& b)
{
    if (!rectangles_overlap(a, b)) return false;
    const Overlap o = overlap_of(a, b);
    // The centre of the overlap is tried alone before the full scan.
    if (both_opaque(a, b, o.left + (o.right - o.left) / 2, o.top + (o.bottom - o.top) / 2)) return true;
    // The four parity passes together visit every overlap pixel exactly once, coarse grids first.
    for (int32_t row_parity = 0; row_parity < 2; ++row_parity) {
        for (int32_t column_parity = 0; column_parity < 2; ++column_parity) {
            for (int64_t py = o.top + row_parity; py < o.bottom; py += 2)
                for (int64_t px = o.left + column_parity; px < o.right; px += 2)
                    if (both_opaque(a, b, px, py)) return true;
        }
    }
    return false;
}

const uint8_t* kept_alpha(GraphicsDevice& device, int32_t slot_number)
{
    const TextureSlot* slot = loaded_slot(&device, slot_number);
    if (slot == nullptr) return nullptr;
    // A reference into the device's table, so assigning it below caches the copy for later calls.
    uint8_t*& kept = device.kept_pixels[slot_number];
    if (kept == nullptr) {
        // Pending batched sprites are flushed first, since the bind below changes the current
        // texture.
        flush_sprite_batch();
        // Zero-filled and sized for the whole texture, not just the image, because glGetTexImage
        // writes every texel.
        kept = new uint8_t[static_cast<size_t>(slot->texture_width) * slot->texture_height]();
        glBindTexture(GL_TEXTURE_2D, slot->texture);
        // Alignment 1 keeps rows tightly packed in the one-byte-per-texel buffer for any width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        // Only the alpha channel is read back, one byte per texel.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, kept);
        // The texture was bound behind the device's record of bindings.
        BindTexture(device, -1, -1, false);
    }
    return kept;
}

bool sprite_collision(double slot1, double x1, double y1, double slot2, double x2, double y2)
{
    // Frame -1 makes place compare the whole image.
    return slots_collide(truncate_to_int32(slot1), -1, truncate_to_int32(x1), truncate_to_int32(y1),
                         truncate_to_int32(slot2), -1, truncate_to_int32(x2), truncate_to_int32(y2));
}

bool frame_collision(double slot1, double frame1, double x1, double y1, double slot2, double frame2, double x2,
                     double y2)
{
    // Frames are clamped to 0 or more, so slots with a frame size are always compared frame by
    // frame.
    return slots_collide(truncate_to_int32(slot1), std::max(0, truncate_to_int32(frame1)), truncate_to_int32(x1),
                         truncate_to_int32(y1), truncate_to_int32(slot2), std::max(0, truncate_to_int32(frame2)),
                         truncate_to_int32(x2), truncate_to_int32(y2));
}
