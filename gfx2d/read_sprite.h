// Reading a texture slot's pixels back through a temporary framebuffer.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstdint>

class GraphicsDevice;

// The slot's width × height pixels, top row first. False for an empty slot, or when the driver
// has no framebuffer objects or refuses the framebuffer.
bool ReadSprite(GraphicsDevice& device, int32_t slot, ImageBuffer& image);
