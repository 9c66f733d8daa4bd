// Getting a mesh's vertices to OpenGL: one static buffer for frame 0 drawn unchanged (uploaded
// once), one stream buffer refilled by every other draw, or client memory without buffer objects.
// The buffer of every frame that blending on the GPU draws from is made in gpu_blending.
#pragma once

#include "gfx3d/meshes/mesh.h"

bool have_buffer_objects();

// Makes the vertices current for the attribute pointers and returns their base: an offset of 0
// inside the bound buffer, or the vertices themselves without buffer objects.
const MeshVertex* upload_vertices(MeshObjectX& mesh, bool static_frame, const MeshVertex* vertices, int32_t count);

// Deletes the buffers made once from the frames (frame 0's and the one of every frame for
// blending on the GPU), so the next draws build them afresh.
void drop_static_buffers(MeshObjectX& mesh);

// Deletes the mesh's buffer objects and ramp texture; needs the context that made them.
void release_mesh_gl(MeshObjectX& mesh);

// Unbinds the array buffer so later client-memory drawing is not read as offsets.
void unbind_vertex_buffer();
