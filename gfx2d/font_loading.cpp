#include "gfx2d/font_loading.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/font.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/image_file.h"
#include "gfx2d/image_texels.h"
#include "gfx2d/text_commands.h"
#include "gfx2d/texture_store.h"

#include <string>
#include <vector>

bool LoadFontImage(GraphicsDevice& device, int32_t font, const char* path)
{
    if (!font_in_table(font)) return false;
    const int32_t slot = font_slot(font);
    std::vector<uint8_t> bytes;
    ImageBuffer image;
    if (!read_whole_file(path, bytes) ||
        !decode_font_bytes(bytes.data(), bytes.size(), device.font_colour_key, image, path)) {
        device.DeleteSlot(slot);
        return false;
    }
    compute_font_glyphs(image, texture_side(image.width), font_glyphs[font]);
    return StoreImageInSlot(device, slot, image, false);
}

// The language's command: loads a font image into font n (0 to 31) and makes it current. A missing or unreadable file sets
// error 3 and puts the built-in font in its place; n above 31 sets error 7 and loads into the
// current font instead.
void load_font(const StringValue& file, double font_number)
{
    set_last_error(error_none);
    GraphicsDevice* device = engine.device;
    if (device == nullptr) {
        set_last_error(error_no_such_file);
        return;
    }
    const int32_t font = truncate_to_int32(font_number);
    if (file.empty()) {
        if (font_in_table(font)) LoadFontImage(*device, font, "");
        return;
    }
    if (font_in_table(font)) {
        engine.current_font = font;
    } else {
        set_last_error(error_out_of_memory);
    }
    std::string path;
    if (main_resolver().resolve(file.c_str(), path, true) && LoadFontImage(*device, engine.current_font, path.c_str()))
        return;
    set_last_error(error_no_such_file);
    if (font_in_table(font)) BuildDefaultFont(*device, font);
}

void load_default_font()
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;
    BuildDefaultFont(*device, 0);
    std::string path;
    for (const char* name : {"smalfont.png", "smalfont.bmp"}) {
        if (!main_resolver().resolve(name, path, true)) continue;
        // The font command resolves the name itself. Handing it the memory file name just made
        // would not do: its own resolution releases the block behind that name first.
        load_font(name, 0);
        break;
    }
    engine.current_font = 0;
}
