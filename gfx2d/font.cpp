/*
 * Draws text with bitmap fonts held in texture slots. Each font is a grid of 16 columns with 8
 * rows (128 characters) or 16 rows (256 characters). DrawText builds a screen-space triangle
 * strip. DrawText3D either builds camera-facing quads in world space, or projects the point and
 * calls DrawText under a temporary orthographic projection. Proportional drawing reads u ranges
 * and widths from font_glyphs, while fixed-width drawing derives cells from the slot size. The
 * script commands at the end act on engine.current_font.
 */
#include "gfx2d/font.h"

#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/text_commands.h"
#include "gfx2d/text_vertices.h"
#include "gfx2d/texture_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Indexed by font number, then by character byte.
FontGlyph font_glyphs[font_count][glyphs_per_font];

namespace {

// The row count of a font slot's grid: 16 when the image is higher than wide, else 8.
int32_t grid_rows(const TextureSlot& slot)
{
    // For example, a 128 × 256 image has 16 rows.
    return slot.height > slot.width ? 16 : 8;
}

// Bytes up to the first zero or the end of the text.
size_t text_bytes(const char* text)
{
    return text == nullptr ? 0 : std::strlen(text);
}

} // namespace

int32_t font_slot(int32_t font)
{
    return first_font_slot + font;
}

void BuildDefaultFont(GraphicsDevice& device, int32_t font)
{
    if (!font_in_table(font)) return;
    const int32_t slot_number = font_slot(font);
    // The slot is cleared first so the old texture is gone even if the upload below fails.
    device.DeleteSlot(slot_number);
    // The glyph table is filled even when the device is not yet initialised, so widths exist
    // before any texture does.
    build_default_font_glyphs(font_glyphs[font]);
    if (!device.initialised) return;
    ImageBuffer image;
    build_default_font_image(image);
    TextureSlot& slot = device.slots[slot_number];
    // On failure the slot keeps no size, so loaded_slot treats it as empty.
    if (!UploadTexture(image, 0, 0, 0, 0, &slot.texture, nullptr, false, true)) return;
    // The texture is exactly the image's size, hence u and v scales of 1.
    slot.width = slot.texture_width = default_font_width;
    slot.height = slot.texture_height = default_font_height;
    slot.u_scale = slot.v_scale = 1.0f;
}

void DrawText(GraphicsDevice& device, int32_t font, const char* text, float x, float y, float z, bool proportional)
{
    const size_t length = text_bytes(text);
    if (length == 0 || !font_in_table(font)) return;
    // Four vertices per byte, with the length capped so that vertices × floats_per_vertex stays
    // within int.
    const int needed = static_cast<int>(std::min<size_t>(length, INT32_MAX / 4 / floats_per_vertex) * 4);
    float* out = reserve_text_vertices(device, needed);

    const int32_t slot_number = font_slot(font);
    BindTexture(device, slot_number, -1, false);
    const TextureSlot& slot = device.slots[slot_number];
    const int32_t rows = grid_rows(slot);
    // Integer cell sizes: a 128 × 64 font with 8 rows gives 8 × 8 cells.
    const float cell_height = static_cast<float>(slot.height / rows);
    const float cell_width = static_cast<float>(slot.width / 16);
    // The height of one glyph row in v units; with v_scale 1 and 8 rows this is 0.125.
    const float row_height = slot.v_scale / static_cast<float>(rows);
    const uint32_t glyph_count = 16 * static_cast<uint32_t>(rows);
    const FontGlyph* glyphs = font_glyphs[font];

    x = std::ceil(x);
    y = std::ceil(y);
    int count = 0;
    for (size_t i = 0; i < length && count < needed; ++i) {
        // Bytes wrap into the grid; in a 128-glyph font, byte 200 draws glyph 72.
        const uint32_t c = static_cast<uint8_t>(text[i]) % glyph_count;
        // In a 128-character font, byte 128 wraps to code 0 and ends the text like a zero byte.
        if (c == 0) break;
        // Texture rows count from the bottom. Example: 'A' (65) in 8 rows is grid row 4, so
        // v_bottom = 0.125 × 3 = 0.375.
        const float v_bottom = row_height * static_cast<float>(rows - 1 - static_cast<int32_t>(c / 16));
        const float v_top = v_bottom + row_height;
        float u0, u1, w;
        if (proportional) {
            u0 = glyphs[c].u_start;
            u1 = glyphs[c].u_end;
            w = glyphs[c].width;
        } else {
            // Fixed-width u comes from the cell's column, scaled by the part of the texture the
            // image covers.
            u0 = static_cast<float>(c % 16) * slot.u_scale / 16;
            u1 = u0 + slot.u_scale / 16;
            w = cell_width;
        }
        // Consecutive quads share an edge, so the strip joins them through zero-area triangles.
        put_vertex(out, x, y + cell_height, z, u0, v_bottom);
        put_vertex(out, x, y, z, u0, v_top);
        put_vertex(out, x + w, y + cell_height, z, u1, v_bottom);
        put_vertex(out, x + w, y, z, u1, v_top);
        count += 4;
        // The pen advances by the glyph width, so proportional text packs glyphs together.
        x += w;
    }
    device.text_vertex_count = count;
    if (count > 0) draw_vertex_array(device, slot, GL_TRIANGLE_STRIP, count);
}

void DrawText3D(GraphicsDevice& device, int32_t font, const char* text, float x, float y, float z, float size)
{
    if (!font_in_table(font)) return;
    const size_t length = text_bytes(text);
    // Culling and lighting are saved and switched off so that quads show from both sides, unlit;
    // both are restored at the end.
    const bool culling = glIsEnabled(GL_CULL_FACE), lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);

    const int32_t slot_number = font_slot(font);
    const TextureSlot& slot = device.slots[slot_number];
    const int32_t rows = grid_rows(slot);
    const float font_cell = static_cast<float>(slot.width / 16);

    if (size != 0 && length > 0) {
        const float cell = size * font_cell;
        // Rows 0 and 1 of the model-view rotation are the camera's right and up axes in world
        // space, so the quads face the camera.
        const float right[3] = {cell * m[0], cell * m[4], cell * m[8]};
        const float up[3] = {cell * m[1], cell * m[5], cell * m[9]};
        const float half = static_cast<float>(length) / 2;
        // The start point is moved half the text's length in cells to the left so the text is
        // centred on the point.
        float s[3] = {x - half * right[0], y - half * right[1], z - half * right[2]};
        const int needed = static_cast<int>(std::min<size_t>(length, INT32_MAX / 4 / floats_per_vertex) * 4);
        float* out = reserve_text_vertices(device, needed);
        BindTexture(device, slot_number, -1, false);
        const uint32_t glyph_count = 16 * static_cast<uint32_t>(rows);
        const float row_height = slot.v_scale / static_cast<float>(rows);
        int count = 0;
        for (size_t i = 0; i < length && count < needed; ++i) {
            const uint32_t c = static_cast<uint8_t>(text[i]) % glyph_count;
            if (c == 0) break;
            const float u0 = static_cast<float>(c % 16) * slot.u_scale / 16, u1 = u0 + slot.u_scale / 16;
            const float vb = row_height * static_cast<float>(rows - 1 - static_cast<int32_t>(c / 16));
            const float vt = vb + row_height;
            // Corners go bottom-left, bottom-right, top-right, top-left, one GL_QUADS quad per
            // glyph.
            put_vertex(out, s[0], s[1], s[2], u0, vb);
            put_vertex(out, s[0] + right[0], s[1] + right[1], s[2] + right[2], u1, vb);
            put_vertex(out, s[0] + right[0] + up[0], s[1] + right[1] + up[1], s[2] + right[2] + up[2], u1, vt);
            put_vertex(out, s[0] + up[0], s[1] + up[1], s[2] + up[2], u0, vt);
            for (int k = 0; k < 3; ++k) s[k] += right[k];
            count += 4;
        }
        device.text_vertex_count = count;
        if (count > 0) draw_vertex_array(device, slot, GL_QUADS, count);
    } else if (size == 0) {
        GLfloat p[16];
        GLint viewport[4];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The point through model-view, then projection (column-major matrices).
        float eye[4], clip[4];
        const float point[4] = {x, y, z, 1};
        // Column-major products: element r of M·v is m[r]·v0 + m[4+r]·v1 + m[8+r]·v2 + m[12+r]·v3.
        for (int r = 0; r < 4; ++r) eye[r] = m[r] * point[0] + m[4 + r] * point[1] + m[8 + r] * point[2] + m[12 + r];
        for (int r = 0; r < 4; ++r) clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
        // A point with clip w of 0 has no screen position, so nothing is drawn.
        if (clip[3] != 0) {
            const float vx = static_cast<float>(viewport[0]), vy = static_cast<float>(viewport[1]);
            const float vw = static_cast<float>(viewport[2]), vh = static_cast<float>(viewport[3]);
            const float sx = vx + vw * (clip[0] / clip[3] + 1) / 2;
            // Normalised coordinates become window pixels, with y flipped so it counts from the
            // viewport's top.
            const float sy = vh - (vy + vh * (clip[1] / clip[3] + 1) / 2);
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            // A pixel projection with its origin at the top-left, the size of the viewport.
            glOrtho(0, vw, vh, 0, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
            // The text is centred horizontally using the fixed cell width, and raised by the slot
            // height / 8. The point's normalised depth is passed as z.
            DrawText(device, font, text, sx - static_cast<float>(length) * font_cell / 2 - vx,
                     vy + sy - static_cast<float>(slot.height / 8), -clip[2] / clip[3], false);
            // Both matrices are restored, projection first, leaving model-view as the current
            // mode.
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        }
    }
    if (culling) glEnable(GL_CULL_FACE);
    if (lighting) glEnable(GL_LIGHTING);
}

// The language's commands, all on the current font.
void print_text(const StringValue& text, double x, double y, double proportional)
{
    // Without a device there is nothing to draw on.
    if (engine.device == nullptr) return;
    DrawText(*engine.device, engine.current_font, text.c_str(), static_cast<float>(x), static_cast<float>(y), 0,
             truncate_to_int32(proportional) != 0);
}

// Numbers outside 0 to 31 set error 7 and keep the current font.
void set_font(double font_number)
{
    const int32_t font = truncate_to_int32(font_number);
    if (!font_in_table(font)) {
        set_last_error(error_out_of_memory);
        return;
    }
    engine.current_font = font;
}

int32_t text_width(const StringValue& text, double proportional)
{
    const int32_t font = engine.current_font;
    if (engine.device == nullptr || !font_in_table(font)) return 0;
    const size_t length = text_bytes(text.c_str());
    // Fixed width is bytes × cell width; 5 bytes in a 128-wide font give 40.
    if (truncate_to_int32(proportional) == 0)
        return static_cast<int32_t>(length) * (engine.device->slots[font_slot(font)].width / 16);
    int32_t width = 0;
    // The proportional width sums the glyph widths of the bytes. The tables hold entries for bytes
    // 128 to 255 even for 128-glyph fonts.
    for (size_t i = 0; i < length; ++i) width += font_glyphs[font][static_cast<uint8_t>(text.c_str()[i])].width;
    return width;
}

void font_size(int32_t& cell_width, int32_t& cell_height)
{
    cell_width = cell_height = 0;
    if (engine.device == nullptr || !font_in_table(engine.current_font)) return;
    const TextureSlot& slot = engine.device->slots[font_slot(engine.current_font)];
    cell_width = slot.width / 16;
    // The same grid rule as drawing uses, so sizes match the drawn cells.
    cell_height = slot.height / grid_rows(slot);
}

// The lowest font whose image is narrower than 16 pixels (never loaded), or -1.
int32_t first_free_font()
{
    if (engine.device == nullptr) return -1;
    for (int32_t font = 0; font < font_count; ++font)
        if (engine.device->slots[font_slot(font)].width / 16 == 0) return font;
    return -1;
}
