// Font image files: loading them into fonts, and the default font of start-up.
#pragma once

#include "foundation/string_value.h"
#include "gfx2d/text_commands.h"

#include <cstdint>

class GraphicsDevice;

// Decodes a BMP or PNG font image (the device's font colour key applies), measures its glyphs
// and stores it in the font's slot. False deletes the font.
bool LoadFontImage(GraphicsDevice& device, int32_t font, const char* path);

// Start-up: the built-in font in font 0, replaced by "smalfont.png" or else "smalfont.bmp" when
// the resolver finds one; font 0 becomes current.
void load_default_font();
