// Off-screen surfaces and copying the screen into sprites.
#pragma once

#include <GL/gl.h>

#include <cstdint>

class GraphicsDevice;
struct OffscreenSurface;

// A framebuffer of the size with the texture as its colour buffer and, with depth, a 24-bit
// depth buffer, replacing the record's old one. False (record cleared, a line on standard output) when the driver lacks the
// functions or refuses the framebuffer.
bool CreateFramebuffer(OffscreenSurface& surface, GLuint texture, int32_t width, int32_t height, bool depth);
void CreateSurface(GraphicsDevice& device, int32_t number, int32_t slot, int32_t width, int32_t height);
// Finishes the current surface, then makes surface n current; a number outside 0..31, or a
// surface never created, returns drawing to the whole window.
void UseSurface(GraphicsDevice& device, int32_t number);
// Back to the window when a surface is current: the surface's slot gets what was drawn.
void FinishSurface(GraphicsDevice& device);
void ReleaseSurfaces(GraphicsDevice& device);

// Copies the rectangle of the current target (top-left coordinates) into the slot. Without alpha
// bits in the window, pixels in the sprite colour key become transparent. False for an empty
// rectangle or one beyond the largest texture.
bool GrabSprite(GraphicsDevice& device, int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height);
// Alpha bits of the window's framebuffer: -1 until first asked. A test sets 0 to take the
// colour-key path.
extern int32_t window_alpha_bits;
// Writes the window-sized buffer (GL_FRONT: what is shown) to an image file, top row first and
// opaque. False when nothing can be read or the file cannot be written.
bool SaveScreenBuffer(GraphicsDevice& device, GLenum buffer, const char* path);
