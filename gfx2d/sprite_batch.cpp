#include "gfx2d/sprite_batch.h"

#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/texture_store.h"

#include <GL/gl.h>

#include <vector>

namespace {

constexpr int floats_per_corner = 4;

struct BatchState {
    GLuint texture = 0;
    bool clamp = false;
    uint8_t smoothing = 0;
};

// Pending corners (x, y, u, v); the vector keeps its capacity, so a steady frame allocates nothing.
std::vector<float> corners;
BatchState state;
SpriteBatchCounts counts;

} // namespace

void begin_sprite_quads(GraphicsDevice& device, int32_t slot, bool clamp)
{
    const GLuint texture = device.slots[slot].texture;
    if (!corners.empty() && state.texture == texture && state.clamp == clamp && state.smoothing == device.smoothing)
        return;
    flush_sprite_batch();
    BindTexture(device, slot, -1, false);
    apply_smoothing_filter(device);
    if (clamp) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    state = BatchState{texture, clamp, device.smoothing};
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
