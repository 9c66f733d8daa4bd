// An off-screen surface: drawing redirected into a sprite slot, through a framebuffer object
// when the driver has them, else emulated on the back buffer.
#pragma once

#include <GL/gl.h>

#include <cstdint>

constexpr int32_t surface_count = 32;

struct OffscreenSurface {
    GLuint framebuffer = 0;
    GLuint depth_buffer = 0;
    GLint saved_binding = 0;   // the framebuffer bound before this surface became current
    int32_t width = 0;         // of the framebuffer; 0: emulated
    int32_t height = 0;
    int32_t slot = -1;         // the sprite slot holding the surface's image; -1: never created
};
