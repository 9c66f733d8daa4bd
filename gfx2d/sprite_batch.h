// Consecutive sprite quads that share a texture, its wrap and filter are collected here and drawn
// with one call. Every other kind of drawing, and anything that changes the state the pending
// quads depend on (binding, uploading or deleting textures, the projection, the colour, reading
// the screen), flushes first, so the result is the same as drawing each sprite on its own.
#pragma once

#include <cstdint>

class GraphicsDevice;

// Binds the slot for sprite quads with clamped or repeating wrap and the smoothing flag's filter,
// flushing the pending quads first unless they were drawn with exactly that state. texel_per_pixel:
// the quads to come are the image's size at whole-pixel places, so in the 2D view each texel
// falls on one pixel centre and the nearest texel is what filtering would give.
void begin_sprite_quads(GraphicsDevice& device, int32_t slot, bool clamp, bool texel_per_pixel);
// One quad: corners in order top-left, top-right, bottom-right, bottom-left, each x, y, u, v.
void add_sprite_quad(const float corners[16]);
// Draws the pending quads; does nothing when none are pending.
void flush_sprite_batch();
// Quads drawn by the flushes so far and the flushes that drew any; for the benchmark.
struct SpriteBatchCounts {
    int64_t quads = 0;
    int64_t draws = 0;
};
SpriteBatchCounts sprite_batch_counts();
