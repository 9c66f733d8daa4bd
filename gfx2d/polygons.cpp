/*
 * Collects a polygon's vertices between begin_polygon and end_polygon and draws them with one
 * glDrawArrays call from an interleaved vertex array. begin_polygon picks the texture, drawing
 * mode and texture-coordinate scales; polygon_vertex turns each call's pixel coordinates and
 * colour into a PolygonVertex; new_polygon_strip joins separate strips; end_polygon sets up the
 * client arrays and restores colour state. All share the one file-level PolygonBuffer, and the
 * calls that draw flush the sprite batch first so earlier sprites are drawn before the polygon.
 */
#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_store.h"
#include "foundation/number_text.h"

#include <GL/gl.h>

#include <cstddef>
#include <vector>

namespace {

// end_polygon points the vertex, texture and colour arrays at x, u and red with the whole struct
// as stride, so the four colour bytes must stay adjacent in this order.
struct PolygonVertex {
    float x, y, u, v;
    uint8_t red, green, blue, alpha;
};

// The polygon being built; one per process, its storage kept between polygons.
struct PolygonBuffer {
    std::vector<PolygonVertex> vertices;
    GLenum mode = GL_TRIANGLE_FAN;
    int32_t slot = -1;
    float image_height = 0;
    float u_scale = 1, v_scale = 1;  // 1 / texture width, 1 / texture height
    bool coloured = false;
    bool new_strip = false;
};

PolygonBuffer polygon;

void append(const PolygonVertex& vertex)
{
    // Growth in steps of 128 vertices from 512 keeps a steady program from reallocating.
    const size_t needed = polygon.vertices.size() + 1;
    // Example: with capacity 512, needing 513 reserves 128 × 5 = 640.
    if (needed > polygon.vertices.capacity()) polygon.vertices.reserve(128 * (needed / 128 + 1));
    polygon.vertices.push_back(vertex);
}

} // namespace

void begin_polygon(double slot_number, double mode)
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;
    flush_sprite_batch();
    // A slot number that does not hold a loaded image leaves the polygon with slot -1 and unit
    // scales.
    const TextureSlot* slot = loaded_slot(device, truncate_to_int32(slot_number));
    polygon.slot = slot != nullptr ? truncate_to_int32(slot_number) : -1;
    BindTexture(*device, polygon.slot, -1, false);
    // Clearing keeps the capacity, so storage grows only past the largest polygon seen.
    if (polygon.vertices.capacity() < 512) polygon.vertices.reserve(512);
    polygon.vertices.clear();
    const int32_t m = truncate_to_int32(mode);
    // Mode 1 gives separate triangles, 2 a strip, and any other number a fan.
    polygon.mode = m == 1 ? GL_TRIANGLES : m == 2 ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN;
    polygon.image_height = slot != nullptr ? slot->height : 0;
    polygon.u_scale = slot != nullptr ? 1.0f / slot->texture_width : 1.0f;
    polygon.v_scale = slot != nullptr ? 1.0f / slot->texture_height : 1.0f;
    polygon.coloured = polygon.new_strip = false;
}

void polygon_vertex(double x, double y, double texture_x, double texture_y, double colour_number)
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;
    const int32_t colour = truncate_to_int32(colour_number);
    // Texture coordinates come in image pixels; v is measured from the image's bottom row because
    // texels are stored bottom row first, so with image height 100 and texture height 128,
    // texture_y 0 gives v = 100/128.
    PolygonVertex vertex{static_cast<float>(x),
                         static_cast<float>(y),
                         static_cast<float>(texture_x) * polygon.u_scale,
                         (polygon.image_height - static_cast<float>(texture_y)) * polygon.v_scale,
                         255,
                         255,
                         255,
                         colour_alpha(*device, colour)};
    // Only a colour other than white marks the polygon as coloured; the low byte is red and the
    // third byte blue.
    if (colour != 0xFFFFFF) {
        polygon.coloured = true;
        vertex.red = static_cast<uint8_t>(colour);
        vertex.green = static_cast<uint8_t>(colour >> 8);
        vertex.blue = static_cast<uint8_t>(colour >> 16);
    }
    // A pending strip break repeats this vertex as well, so the strip gains zero-area triangles
    // between the old last vertex and the new first one.
    if (polygon.new_strip) {
        append(vertex);
        polygon.new_strip = false;
    }
    append(vertex);
}

void new_polygon_strip()
{
    // A break before any vertex, or right after another break, adds nothing.
    if (polygon.vertices.empty() || polygon.new_strip) return;
    polygon.new_strip = true;
    append(polygon.vertices.back());
}

void end_polygon()
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr || polygon.vertices.empty()) return;
    flush_sprite_batch();
    // Sprites drawn since begin_polygon may have bound another texture.
    BindTexture(*device, polygon.slot, -1, false);
    if (polygon.slot >= 0) apply_smoothing_filter(*device);
    const GLsizei stride = sizeof(PolygonVertex);
    const PolygonVertex* base = polygon.vertices.data();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &base->x);
    if (polygon.slot >= 0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, &base->u);
    }
    // The colour array also carries each vertex's alpha, so it is needed whenever the global alpha
    // is below one, even for white vertices.
    const bool colours = polygon.coloured || device->current_alpha != 1.0f;
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, &base->red);
        glEnable(GL_COLOR_MATERIAL);
        glShadeModel(GL_SMOOTH);
    }
    glDrawArrays(polygon.mode, 0, static_cast<GLsizei>(polygon.vertices.size()));
    // All three arrays are switched off whether or not they were enabled, leaving no client state
    // behind for later drawing.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // A colour array leaves the current colour undefined afterwards.
    glColor4f(1, 1, 1, device->current_alpha);
    glShadeModel(GL_FLAT);
    glDisable(GL_COLOR_MATERIAL);
}
