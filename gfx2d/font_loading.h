// Font image files: loading them into fonts, and the default font of start-up.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

class GraphicsDevice;

// Decodes a BMP or PNG font image (the device's font colour key applies), measures its glyphs
// and stores it in the font's slot. False deletes the font.
bool LoadFontImage(GraphicsDevice& device, int32_t font, const char* path);

// The language's command: loads a font image into font n (0 to 31) and makes it current. A missing or unreadable file sets
// error 3 and puts the built-in font in its place; n above 31 sets error 7 and loads into the
// current font instead.
void load_font(const StringValue& file, double font);

// Start-up: the built-in font in font 0, replaced by "smalfont.png" or else "smalfont.bmp" when
// the resolver finds one; font 0 becomes current.
void load_default_font();
