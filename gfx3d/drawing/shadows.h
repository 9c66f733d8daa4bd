// Stencil shadows: while the pass is open, objects draw only the volumes their silhouettes cast
// away from the special light; closing it darkens every pixel inside a volume by half.
#pragma once

#include "gfx3d/meshes/mesh.h"

class GraphicsDevice;

// Colour and depth writes off, stencil inverting; nothing when already open.
void open_shadow_pass(bool& open);
// Darkens the stencilled pixels, clears the stencil and restores the 3D state with the given cull
// mode; nothing when not open.
void close_shadow_pass(bool& open, const GraphicsDevice& device, int cull_mode);

// Culling from the engine's cull mode: 0 off; 1 clockwise front faces; -1 counter-clockwise.
// The back face is the one culled.
void apply_cull_mode(int cull_mode);

// Welded corners and edge neighbours from frame 0's triangles; built once per mesh.
void build_shadow_data(MeshObjectX& mesh);

// Marks the triangles the light (object space) reaches and their silhouette edges, using the
// positions of the given triangle vertices (any frame: all share frame 0's topology).
void mark_silhouette(MeshObjectX& mesh, const MeshVertex* triangles, const float light[3]);

// The two stencil passes over the extruded silhouette edges, under the current modelview.
void draw_shadow_volume(const MeshObjectX& mesh, const MeshVertex* triangles, const float light[3]);
