/*
 * Puts mesh vertices in ARB buffer objects when the entry points are loaded. upload_vertices
 * returns the caller's pointer when buffers are unavailable, and nullptr after binding a buffer,
 * so pointer arguments become offsets into it. A static buffer is filled only when it is created,
 * while the stream buffer is refilled on every call.
 */
#include "gfx3d/drawing/vertex_buffers.h"

#include "gfx2d/gl_extensions.h"

namespace {

GLsizeiptrARB byte_size(int32_t count)
{
    // The count is widened before multiplying, so large meshes do not overflow 32 bits.
    return GLsizeiptrARB(count) * GLsizeiptrARB(sizeof(MeshVertex));
}

void delete_buffer(GLuint& name)
{
    // The name is zeroed even when the delete entry point is missing.
    if (name != 0 && gl_ext.glDeleteBuffersARB != nullptr) gl_ext.glDeleteBuffersARB(1, &name);
    name = 0;
}

}  // namespace

bool have_buffer_objects()
{
    return gl_ext.glGenBuffersARB != nullptr && gl_ext.glBindBufferARB != nullptr && gl_ext.glBufferDataARB != nullptr;
}

const MeshVertex* upload_vertices(MeshObjectX& mesh, bool static_frame, const MeshVertex* vertices, int32_t count)
{
    if (!have_buffer_objects()) return vertices;
    GLuint& name = static_frame ? mesh.static_buffer : mesh.stream_buffer;
    if (name == 0) {
        gl_ext.glGenBuffersARB(1, &name);
        gl_ext.glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
        gl_ext.glBufferDataARB(GL_ARRAY_BUFFER_ARB, byte_size(count), vertices,
                               static_frame ? GL_STATIC_DRAW_ARB : GL_STREAM_DRAW_ARB);
    } else {
        gl_ext.glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
        // Static contents are never re-uploaded; to change them, drop_static_buffers must run
        // first so the buffer is recreated.
        if (!static_frame) gl_ext.glBufferDataARB(GL_ARRAY_BUFFER_ARB, byte_size(count), vertices, GL_STREAM_DRAW_ARB);
    }
    return nullptr;
}

void drop_static_buffers(MeshObjectX& mesh)
{
    delete_buffer(mesh.static_buffer);
    delete_buffer(mesh.frames_buffer);
    mesh.frames_buffer_state = 0;
}

void release_mesh_gl(MeshObjectX& mesh)
{
    drop_static_buffers(mesh);
    delete_buffer(mesh.stream_buffer);
    if (mesh.ramp_texture != 0) glDeleteTextures(1, &mesh.ramp_texture);
    mesh.ramp_texture = 0;
}

void unbind_vertex_buffer()
{
    // Binding 0 returns later array pointers to client memory.
    if (have_buffer_objects()) gl_ext.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}
