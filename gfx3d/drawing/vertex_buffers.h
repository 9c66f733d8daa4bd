// Getting a mesh's vertices to OpenGL: one static buffer for frame 0 drawn unchanged (uploaded
// once), one stream buffer refilled by every other draw, or client memory without buffer objects.
#pragma once

#include "gfx3d/meshes/mesh.h"

// Makes the vertices current for the attribute pointers and returns their base: an offset of 0
// inside the bound buffer, or the vertices themselves without buffer objects.
const MeshVertex* upload_vertices(MeshObjectX& mesh, bool static_frame, const MeshVertex* vertices, int32_t count);

// Deletes the static buffer, so the next unanimated draw uploads frame 0 afresh.
void drop_static_buffer(MeshObjectX& mesh);

// Deletes the mesh's buffer objects and ramp texture; needs the context that made them.
void release_mesh_gl(MeshObjectX& mesh);

// Unbinds the array buffer so later client-memory drawing is not read as offsets.
void unbind_vertex_buffer();
