/*
 * Turns each sprite and frame command into one quad of screen corners with texture coordinates,
 * and hands it to the sprite batch. Each command looks the slot up first, and only a loaded slot
 * reaches begin_sprite_quads, which may flush and rebind. Then the quad is added. Unturned sprites
 * at their own size pass texel_per_pixel, so the batch may choose nearest filtering. Turned,
 * zoomed and stretched ones do not. Frame numbers map to cells of a grid whose texel origin is the
 * texture's lower-left corner, with the first frames in the image's top row.
 */
#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_store.h"
#include "foundation/number_text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Pi / 180.
constexpr float degrees_to_radians = 0.017453292f;

// v_top is the v placed on the quad's top screen edge. Image rows run upwards in v, so the top row
// has the larger v.
struct TexelBox {
    float u0, v_top, u1, v_bottom;
};

// Corners go out top-left, top-right, bottom-right, bottom-left, as add_sprite_quad expects.
void quad(float left, float top, float right, float bottom, const TexelBox& t)
{
    const float corners[16] = {left, top, t.u0, t.v_top,       right, top, t.u1, t.v_top,
                               right, bottom, t.u1, t.v_bottom, left, bottom, t.u0, t.v_bottom};
    add_sprite_quad(corners);
}

// A quad of half-extents (half_width, half_height) around the centre, turned counter-clockwise
// on screen (about the axis into the screen; y grows downwards).
void turned_quad(float centre_x, float centre_y, float half_width, float half_height, float angle, const TexelBox& t)
{
    // With y down, the offset (dx, 0) at 90 degrees lands at (0, -dx), above the centre, which is
    // counter-clockwise on screen.
    const float c = std::cos(angle * degrees_to_radians), s = std::sin(angle * degrees_to_radians);
    auto corner = [&](float dx, float dy, float u, float v, float* out) {
        out[0] = centre_x + dx * c + dy * s;
        out[1] = centre_y - dx * s + dy * c;
        out[2] = u;
        out[3] = v;
    };
    float corners[16];
    corner(-half_width, -half_height, t.u0, t.v_top, corners);
    corner(half_width, -half_height, t.u1, t.v_top, corners + 4);
    corner(half_width, half_height, t.u1, t.v_bottom, corners + 8);
    corner(-half_width, half_height, t.u0, t.v_bottom, corners + 12);
    add_sprite_quad(corners);
}

TexelBox whole_image(const TextureSlot& slot)
{
    // The image covers u 0 to u_scale and v 0 to v_scale, with its top row at v_scale.
    return {0.0f, slot.v_scale, slot.u_scale, 0.0f};
}

// The image inset by half a texel on every side, so turned edges never sample a neighbour.
TexelBox inset_box(const TextureSlot& slot, float left, float bottom, float width, float height)
{
    // Each coordinate sits on a texel centre. Left 0 and width 32 in a 64-wide texture gives u0 =
    // 0.5 / 64 and u1 = 31.5 / 64.
    const float tw = slot.texture_width, th = slot.texture_height;
    return {(left + 0.5f) / tw, (bottom + height - 0.5f) / th, (left + width - 0.5f) / tw, (bottom + 0.5f) / th};
}

// The slot ready for sprite quads, or null when there is nothing to draw.
const TextureSlot* sprite_slot(int32_t slot, bool clamp, bool texel_per_pixel)
{
    const TextureSlot* entry = loaded_slot(engine.device, slot);
    if (entry != nullptr) begin_sprite_quads(*engine.device, slot, clamp, texel_per_pixel);
    return entry;
}

// Clamped wrap keeps a stretched quad's edges from picking up the opposite side. texel_per_pixel
// is false because the size may differ from the image's.
void draw_stretched(int32_t slot_number, float x, float y, float width, float height)
{
    const TextureSlot* slot = sprite_slot(slot_number, true, false);
    if (slot != nullptr) quad(x, y, x + width, y + height, whole_image(*slot));
}

struct Frame {
    int32_t width = 0, height = 0;
    int32_t left = 0, bottom = 0;  // texels from the texture's lower-left corner
};

// The frame's place in the slot's grid, laid out left to right, top to bottom. False when the
// slot has no frame size.
bool frame_of(const TextureSlot& slot, int32_t frame, Frame& out)
{
    if (slot.frame_width <= 0 || slot.frame_height <= 0) return false;
    // Columns left over at the right are never used. Width 100 with frames 32 wide gives 3 per
    // row, so frame 4 is column 1, row 1. When a frame is wider than the image, per_row is 0 and
    // the frame number is used as the column in row 0.
    const int32_t per_row = slot.width / slot.frame_width;
    const int32_t column = per_row > 0 ? frame % per_row : frame;
    const int32_t row = per_row > 0 ? frame / per_row : 0;
    out.width = slot.frame_width;
    out.height = slot.frame_height;
    out.left = column * slot.frame_width;
    // Rows are counted from the image's top. With height 64 and frames 32 high, row 0 has bottom
    // 32 and row 1 has bottom 0.
    out.bottom = slot.height - slot.frame_height * (row + 1);
    return true;
}

// Unlike inset_box, the box runs to the frame's texel edges, not to its texel centres.
TexelBox frame_box(const TextureSlot& slot, const Frame& frame)
{
    const float tw = slot.texture_width, th = slot.texture_height;
    const float u0 = frame.left / tw, v0 = frame.bottom / th;
    return {u0, v0 + frame.height / th, u0 + frame.width / tw, v0};
}

// The slot and frame ready for sprite quads, or null when there is nothing to draw.
const TextureSlot* frame_slot(double slot_number, double frame_number, Frame& frame, bool texel_per_pixel)
{
    const int32_t slot = truncate_to_int32(slot_number);
    const TextureSlot* entry = loaded_slot(engine.device, slot);
    if (entry == nullptr || !frame_of(*entry, truncate_to_int32(frame_number), frame)) return nullptr;
    begin_sprite_quads(*engine.device, slot, false, texel_per_pixel);
    return entry;
}

} // namespace

void set_alpha_mode(double mode)
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;
    // Pending quads were meant for the old blend settings, so they are drawn before those change.
    flush_sprite_batch();
    const float m = static_cast<float>(mode);
    glEnable(GL_BLEND);
    // Mode 0 turns blending off and uses the alpha test at full alpha. Otherwise a positive mode
    // adds the source times its alpha, and a negative mode blends translucently. Alpha is |mode|
    // capped at 1, so -0.5 is half translucent.
    if (m == 0) {
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        device->current_alpha = 1.0f;
    } else {
        glBlendFunc(GL_SRC_ALPHA, m > 0 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_ALPHA_TEST);
        device->current_alpha = std::min(std::fabs(m), 1.0f);
    }
    // The current colour tints every sprite. White keeps the texels' colours and carries the
    // alpha.
    glColor4f(1, 1, 1, device->current_alpha);
}

void draw_sprite(double slot_number, double x_number, double y_number)
{
    // Whole-pixel place and the image's own size, so texel_per_pixel lets each texel fall on one
    // pixel.
    const TextureSlot* slot = sprite_slot(truncate_to_int32(slot_number), false, true);
    if (slot == nullptr) return;
    const float x = truncate_to_int32(x_number), y = truncate_to_int32(y_number);
    quad(x, y, x + slot->width, y + slot->height, whole_image(*slot));
}

void stretch_sprite(double slot, double x, double y, double width, double height)
{
    draw_stretched(truncate_to_int32(slot), truncate_to_int32(x), truncate_to_int32(y), truncate_to_int32(width),
                   truncate_to_int32(height));
}

void zoom_sprite(double slot_number, double x_number, double y_number, double zoom_x, double zoom_y)
{
    const int32_t slot = truncate_to_int32(slot_number);
    const TextureSlot* entry = loaded_slot(engine.device, slot);
    if (entry == nullptr) return;
    const float width = entry->width, height = entry->height;
    // The quad grows evenly about the image's centre. A 32-wide image at zoom 2 is 64 wide and
    // starts 16 pixels left of x.
    const float zoomed_width = static_cast<float>(zoom_x) * width, zoomed_height = static_cast<float>(zoom_y) * height;
    draw_stretched(slot, truncate_to_int32(x_number) - (zoomed_width - width) / 2,
                   truncate_to_int32(y_number) - (zoomed_height - height) / 2, zoomed_width, zoomed_height);
}

void rotate_sprite(double slot, double x, double y, double angle)
{
    rotate_zoom_sprite(slot, x, y, angle, 1);
}

void rotate_zoom_sprite(double slot_number, double x_number, double y_number, double angle, double zoom_number)
{
    const TextureSlot* slot = sprite_slot(truncate_to_int32(slot_number), false, false);
    if (slot == nullptr) return;
    const int32_t x = truncate_to_int32(x_number), y = truncate_to_int32(y_number);
    const float zoom = static_cast<float>(zoom_number);
    // The centre uses integer halves, so a 33-wide image turns about x + 16. The half-extents stay
    // fractional.
    turned_quad(static_cast<float>(x + slot->width / 2), static_cast<float>(y + slot->height / 2),
                zoom * slot->width / 2, zoom * slot->height / 2, static_cast<float>(angle),
                inset_box(*slot, 0, 0, slot->width, slot->height));
}

void set_frame_size(double slot_number, double frame_width, double frame_height)
{
    const int32_t slot = truncate_to_int32(slot_number);
    if (engine.device == nullptr || !slot_in_table(slot)) return;
    TextureSlot& entry = engine.device->slots[slot];
    if (entry.width == 0) return;
    // Sizes are clamped to 0..32767 to fit the 16-bit fields. A size of 0 makes frame_of refuse
    // every frame, so frame commands then draw nothing.
    entry.frame_width = static_cast<int16_t>(std::clamp(truncate_to_int32(frame_width), 0, 32767));
    entry.frame_height = static_cast<int16_t>(std::clamp(truncate_to_int32(frame_height), 0, 32767));
}

void draw_frame(double slot_number, double frame_number, double x_number, double y_number)
{
    Frame frame;
    // Drawn at the frame's own size at a whole-pixel place, so texel_per_pixel is true.
    const TextureSlot* slot = frame_slot(slot_number, frame_number, frame, true);
    if (slot == nullptr) return;
    const float x = truncate_to_int32(x_number), y = truncate_to_int32(y_number);
    quad(x, y, x + frame.width, y + frame.height, frame_box(*slot, frame));
}

void rotate_zoom_frame(double slot_number, double frame_number, double x_number, double y_number, double angle,
                       double zoom_number)
{
    Frame frame;
    const TextureSlot* slot = frame_slot(slot_number, frame_number, frame, false);
    if (slot == nullptr) return;
    const float x = truncate_to_int32(x_number), y = truncate_to_int32(y_number);
    const float zoom = static_cast<float>(zoom_number);
    // The frame turns about its centre, and inset_box keeps turned edges inside its own texels,
    // away from neighbouring frames.
    turned_quad(x + frame.width / 2, y + frame.height / 2, zoom * frame.width / 2, zoom * frame.height / 2,
                static_cast<float>(angle), inset_box(*slot, frame.left, frame.bottom, frame.width, frame.height));
}

void stretch_frame(double slot_number, double frame_number, double x_number, double y_number, double width,
                   double height)
{
    Frame frame;
    const TextureSlot* slot = frame_slot(slot_number, frame_number, frame, false);
    if (slot == nullptr) return;
    const float x = truncate_to_int32(x_number), y = truncate_to_int32(y_number);
    // The tenth of a pixel more keeps the last row and column from falling between pixel centres.
    quad(x, y, x + truncate_to_int32(width) + 0.1f, y + truncate_to_int32(height) + 0.1f, frame_box(*slot, frame));
}

void set_viewport(double x, double y, double width, double height)
{
    if (engine.device == nullptr) return;
    // The hook, when set, runs before the 2D set-up takes the new area.
    if (leave_shadow_mode_hook != nullptr) leave_shadow_mode_hook();
    engine.device->Setup2D(truncate_to_int32(x), truncate_to_int32(y), truncate_to_int32(width),
                           truncate_to_int32(height));
}
