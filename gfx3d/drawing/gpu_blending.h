// Blending two key frames on the GPU: every frame of a mesh sits once in a static buffer, and a
// small program mixes the two chosen frames by a weight given per draw, so an animated draw
// neither blends on the CPU nor uploads anything. Used only where it draws the same picture as
// the fixed-function path (see draw_mesh).
#pragma once

#include "gfx3d/meshes/mesh.h"

#include <cstddef>
#include <cstdint>

// The two programs (with and without a texture on unit 0), made on first use in the scene's
// context and kept until the scene goes.
struct BlendPrograms {
    bool allowed = true;        // false: every draw blends on the CPU
    int8_t built = 0;           // 0 not tried yet, 1 ready, -1 the driver cannot
    uint32_t textured = 0;
    uint32_t untextured = 0;
    int32_t textured_weight = -1;
    int32_t untextured_weight = -1;
};

// True when the programs can be used, building them the first time; false without the driver's
// shader objects or when they do not compile (then never tried again).
bool blend_programs_ready(BlendPrograms& programs);
// Makes the program current and sets its weight: frame B + (frame A - frame B) x weight.
void use_blend_program(const BlendPrograms& programs, bool textured, float weight);
void stop_blend_program();
void release_blend_programs(BlendPrograms& programs);

// What the frames buffer holds per frame and source vertex; the colours follow all frames, one
// record of four floats per source vertex, then the triangles' corners as source indexes
// (32-bit), shared by every frame: each vertex a polygon's triangles share is shaded once.
struct FrameVertex {
    float x, y, z;
    float u, v;
};

// Binds the mesh's buffer of every frame (as vertex and index data), made on first use. False
// (nothing bound) without buffer objects, or when the frames differ in their polygons or colours,
// which only the CPU path's working copy reproduces.
bool bind_frames_buffer(MeshObjectX& mesh);
// Draws the corners with the pointers set into the bound buffer, then unbinds its index data.
void draw_frames_buffer(const MeshObjectX& mesh);
// Byte offsets into that buffer.
size_t frame_offset(const MeshObjectX& mesh, int32_t frame);
size_t colours_offset(const MeshObjectX& mesh);
size_t corners_offset(const MeshObjectX& mesh);
