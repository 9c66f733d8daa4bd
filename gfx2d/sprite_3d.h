// Sprites standing in the 3D scene, always facing the camera.
#pragma once

#include <cstdint>

class GraphicsDevice;

// Draws the slot's image standing on (x, y, z) in the current 3D projection, width / 2 × scale
// wide and height / 2 × scale high. An empty or out-of-range slot draws nothing.
void DrawSprite3D(GraphicsDevice& device, int32_t slot, float x, float y, float z, float scale);
