/*
 * Keeps a growable buffer of five floats per vertex on the device and draws from it with OpenGL
 * client-side arrays. Callers reserve room first, then write vertices through put_vertex, which
 * advances the caller's pointer. Finally draw_vertex_array points OpenGL at the buffer's start. A
 * reserve can move the buffer, so any pointer obtained before it must be fetched again.
 */
#include "gfx2d/text_vertices.h"

#include "gfx2d/graphics_device.h"

#include <algorithm>

// Makes the device's text vertex buffer hold at least needed vertices, keeping its contents.
float* reserve_text_vertices(GraphicsDevice& device, int needed)
{
    int capacity = device.text_vertex_capacity;
    if (device.text_vertices == nullptr) capacity = std::max(capacity, device.text_vertex_initial_capacity);
    // Capacity rounds up to the next multiple of the growth step strictly above needed: with a
    // step of 64, needed 100 gives 128 and needed 128 gives 192.
    if (needed > capacity) capacity = device.text_vertex_growth * (needed / device.text_vertex_growth + 1);
    if (device.text_vertices == nullptr || capacity != device.text_vertex_capacity) {
        float* grown = new float[static_cast<size_t>(capacity) * floats_per_vertex];
        if (device.text_vertices != nullptr) {
            // Only text_vertex_count vertices are carried over; the rest of the new buffer is left
            // unwritten.
            std::copy(device.text_vertices, device.text_vertices + device.text_vertex_count * floats_per_vertex, grown);
            delete[] device.text_vertices;
        }
        device.text_vertices = grown;
        device.text_vertex_capacity = capacity;
    }
    return device.text_vertices;
}

void put_vertex(float*& out, float x, float y, float z, float u, float v)
{
    *out++ = x;
    *out++ = y;
    *out++ = z;
    *out++ = u;
    *out++ = v;
}

void draw_vertex_array(GraphicsDevice& device, const TextureSlot& slot, GLenum mode, int count)
{
    const bool textured = slot.texture != 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, floats_per_vertex * sizeof(float), device.text_vertices);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Texture coordinates begin three floats into each vertex and use the same five-float
        // stride as positions.
        glTexCoordPointer(2, GL_FLOAT, floats_per_vertex * sizeof(float), device.text_vertices + 3);
    }
    glDrawArrays(mode, 0, count);
    if (textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

