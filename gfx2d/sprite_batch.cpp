#include "gfx2d/sprite_batch.h"

#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/texture_store.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

constexpr int floats_per_corner = 4;

struct BatchState {
    GLuint texture = 0;
    bool clamp = false;
    bool linear = false;
    int8_t view_pixel_exact = -1;  // -1 not looked at yet for this batch, else 0 or 1
};

// Pending corners (x, y, u, v); the vector keeps its capacity, so a steady frame allocates nothing.
std::vector<float> corners;
BatchState state;
SpriteBatchCounts counts;

} // namespace

namespace {

bool near(float value, float wanted)
{
    return std::fabs(value - wanted) <= 1e-5f * std::fabs(wanted) + 1e-6f;
}

bool identity(const GLfloat m[16])
{
    for (int i = 0; i < 16; ++i)
        if (!near(m[i], i % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

// True when the projection, transform and viewport put one unit on one pixel with the origin on
// a pixel corner, and texture coordinates go to the texture unchanged: as the 2D set-up leaves them.
bool view_is_pixel_exact()
{
    GLint viewport[4];
    GLfloat projection[16], model_view[16], texture[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, model_view);
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    if (viewport[2] <= 0 || viewport[3] <= 0 || !identity(model_view) || !identity(texture)) return false;
    // glOrtho(0, width, height, 0, -1, 1)
    const float ortho[16] = {2.0f / viewport[2], 0, 0, 0, 0, -2.0f / viewport[3], 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    for (int i = 0; i < 16; ++i)
        if (!near(projection[i], ortho[i])) return false;
    return true;
}

// The slot's image fills its texels one for one (not scaled down to fit the texture).
bool texels_are_pixels(const TextureSlot& slot)
{
    return slot.u_scale * slot.texture_width == slot.width && slot.v_scale * slot.texture_height == slot.height;
}

} // namespace

void begin_sprite_quads(GraphicsDevice& device, int32_t slot, bool clamp, bool texel_per_pixel)
{
    const TextureSlot& entry = device.slots[slot];
    // Every change of the view flushes the batch, so a pending batch's view still holds. Where each
    // texel lands on one pixel centre, linear filtering gives exactly the nearest texel at a
    // fraction of the price, so those quads are drawn with the nearest texel.
    const bool pending = !corners.empty();
    const bool exact_quad = texel_per_pixel && device.smoothing && texels_are_pixels(entry);
    int8_t view = pending ? state.view_pixel_exact : -1;
    if (exact_quad && view < 0) view = view_is_pixel_exact() ? 1 : 0;
    const bool linear = device.smoothing && !(exact_quad && view == 1);
    if (pending && state.texture == entry.texture && state.clamp == clamp && state.linear == linear) {
        state.view_pixel_exact = view;
        return;
    }
    flush_sprite_batch();
    BindTexture(device, slot, -1, false);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    state = BatchState{entry.texture, clamp, linear, view};
}

void add_sprite_quad(const float quad[16])
{
    corners.insert(corners.end(), quad, quad + 4 * floats_per_corner);
}

void flush_sprite_batch()
{
    if (corners.empty()) return;
    const GLsizei stride = floats_per_corner * sizeof(float);
    const auto count = static_cast<GLsizei>(corners.size() / floats_per_corner);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, corners.data());
    glTexCoordPointer(2, GL_FLOAT, stride, corners.data() + 2);
    // A quad is drawn as the two triangles of a four-vertex fan, so batching changes no pixel.
    glDrawArrays(GL_QUADS, 0, count);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    counts.quads += count / 4;
    ++counts.draws;
    corners.clear();
}

SpriteBatchCounts sprite_batch_counts()
{
    return counts;
}
