// The device's text vertex buffer: x, y, z, u, v per vertex, shared by text and 3D sprites.
#pragma once

#include <GL/gl.h>

class GraphicsDevice;
struct TextureSlot;

constexpr int floats_per_vertex = 5;

// Makes the buffer hold at least needed vertices, keeping its contents.
float* reserve_text_vertices(GraphicsDevice& device, int needed);
void put_vertex(float*& out, float x, float y, float z, float u, float v);
// Draws the buffer's first count vertices; texture coordinates only for a slot with a texture.
void draw_vertex_array(GraphicsDevice& device, const TextureSlot& slot, GLenum mode, int count);
