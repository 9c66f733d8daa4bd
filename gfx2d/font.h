// Bitmap fonts on the device: the built-in font and text drawn with a font.
#pragma once

#include "foundation/string_value.h"
#include "gfx2d/font_glyph.h"
#include "gfx2d/text_commands.h"

#include <cstdint>

class GraphicsDevice;

// The glyph tables of the 32 fonts. They outlive the font textures: releasing the device deletes
// the textures, not the tables.
extern FontGlyph font_glyphs[font_count][glyphs_per_font];

// Font n lives in texture slot 65504 + n.
int32_t font_slot(int32_t font);
inline bool font_in_table(int32_t font)
{
    return font >= 0 && font < font_count;
}

// Builds the 128 × 64 built-in font into the font's slot (one nearest-filtered texture).
void BuildDefaultFont(GraphicsDevice& device, int32_t font);
// Draws the text with one bind and one draw call; x and y are rounded up to whole pixels. Text
// ends at its first zero byte. It takes the current colour; it has none of its own.
void DrawText(GraphicsDevice& device, int32_t font, const char* text, float x, float y, float z, bool proportional);
// Text in the 3D scene: a size other than 0 draws square glyphs of size × cell width world
// units facing the camera, centred on the point; size 0 prints fixed-width screen text centred
// above the point's projection.
void DrawText3D(GraphicsDevice& device, int32_t font, const char* text, float x, float y, float z, float size);
