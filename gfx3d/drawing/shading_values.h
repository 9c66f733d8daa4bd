// The per-vertex values of the special shading modes (a tangent-space light vector for bump
// mapping, ramp coordinates for cel shading) and the cel-shading ramp texture.
#pragma once

#include "gfx3d/meshes/mesh.h"

#include <cstdint>

// Bump mapping: the light vector L (toward the object-space light) in the frame of each vertex's
// tangent T, binormal B (taken from `basis`, the frame the tangents come from) and normal N,
// packed into 0..1 as the colour (lx, ly, lz) the DOT3 combiner reads.
void compute_bump_values(MeshVertex* working, const MeshVertex* basis, int32_t count, const float light[3]);

// Cel shading: ramp column from N · L clamped to 0.05..0.95, ramp row from the colour index;
// stored in (bx, by), where the second texture unit reads its coordinates.
void compute_cel_values(MeshVertex* working, int32_t count, const float light[3], float ramp_scale);

// The intensities across the ramp. Until a program sets its own, a 16-step default with a dark
// band, a mid band and a bright band.
const uint8_t* shading_ramp(int32_t& length);
// An empty ramp becomes the single entry 255 (existing ramp textures stay); a non-empty one
// replaces the ramp. True when the caller must drop every mesh's ramp texture.
bool set_shading_ramp_bytes(const uint8_t* bytes, int32_t length);

// One row per colour-table entry (rounded up to a power of two), one column per ramp step:
// the colour darkened by the ramp intensity. Replaces the mesh's ramp texture and sets its
// ramp scale. bgra: upload the texels as BGRA (the device has the format).
void build_ramp_texture(MeshObjectX& mesh, bool bgra);

// The texel bytes of the ramp texture (width × rows × 4), as uploaded; width and rows returned.
void ramp_texels(const GrowableArray<uint32_t>& colour_table, const uint8_t* ramp, int32_t ramp_length,
                 int32_t& width, int32_t& rows, uint8_t* out_or_null);
