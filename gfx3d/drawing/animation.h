// Vertex animation: which two frames a draw shows and how they are blended into the working copy.
#pragma once

#include "gfx3d/meshes/mesh.h"

#include <cstdint>

// The blended vertex is b + (a − b) × weight.
struct FrameChoice {
    int32_t a;
    int32_t b;
    float weight;
};

// Looping draws wrap the time into 0..1 and walk from one frame number to the other; a draw that
// does not loop shows `to` blended toward `from` by the raw time. Both frames are clamped to
// 0..frame_count − 1 (frame_count at least 1).
FrameChoice choose_frames(int32_t frame_count, int32_t from, int32_t to, float time, bool loop);

// Position and normal of every working vertex := b + (a − b) × weight; texture coordinates :=
// a's plus the offset, so an offset never piles up over successive draws. The other fields keep
// what the working copy holds. All three arrays have `count` vertices.
void blend_vertices(MeshVertex* working, const MeshVertex* a, const MeshVertex* b, int32_t count, float weight,
                    float du, float dv);

// Whole copies of frame a's vertices, then the texture offset.
void copy_vertices(MeshVertex* working, const MeshVertex* a, int32_t count, float du, float dv);
