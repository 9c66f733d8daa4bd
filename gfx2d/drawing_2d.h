// Helpers shared by the 2D drawing commands.
#pragma once

#include <cstdint>

class GraphicsDevice;
struct TextureSlot;

// The device and the slot when the slot number is in the table and holds an image, else null.
const TextureSlot* loaded_slot(const GraphicsDevice* device, int32_t slot);
// The alpha test follows the alpha mode: on while blending is off (mode 0), off while blending.
void restore_alpha_test();
// Filtering of the bound texture by the smoothing flag: linear when set, else nearest.
void apply_smoothing_filter(const GraphicsDevice& device);
// Replaces *texture by a new zero-filled RGBA texture of the size (linear, repeating), bound.
void make_blank_texture(unsigned int* texture, int32_t width, int32_t height);
// Records an image of width × height in a texture of the texture sizes, with no frame size.
void record_slot_image(TextureSlot& slot, int32_t width, int32_t height, int32_t texture_width,
                       int32_t texture_height);
// The vertex alpha byte of a colour: 0 for the sprite colour key, else the current alpha.
uint8_t colour_alpha(const GraphicsDevice& device, int32_t colour);

// Installed by the 3D scene while it exists: closes an open shadow pass before the 2D viewport
// changes under it.
extern void (*leave_shadow_mode_hook)();

// Rows of the current target: the window's height, or the image height of the current surface
// when it has a framebuffer (whose rows count from the image's bottom).
int32_t target_height(const GraphicsDevice& device);
