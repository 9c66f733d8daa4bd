// One entry of the device's table of 65536 texture slots.
#pragma once

#include <cstdint>

// Slots 0..65503 hold sprites; font n lives in slot 65504 + n; 65503 doubles as the scratch slot
// of emulated off-screen surfaces.
constexpr int texture_slot_count = 65536;
constexpr int first_font_slot = 65504;
constexpr int scratch_slot = 65503;

// A slot is loaded while its width is non-zero.
struct TextureSlot {
    unsigned int texture = 0;             // OpenGL name of the image
    unsigned int mipmapped_texture = 0;   // OpenGL name of the mipmapped copy (sprite slots only)
    float u_scale = 1.0f;                 // image width / texture width
    float v_scale = 1.0f;                 // image height / texture height
    int16_t texture_width = -1;           // power of two
    int16_t texture_height = -1;
    int16_t width = 0;                    // image size in pixels
    int16_t height = 0;
    int16_t frame_width = 0;              // one animation frame; 0 = not animated; kept on deletion
    int16_t frame_height = 0;
};
