#include "gfx2d/image_loading.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/image_commands.h"
#include "gfx2d/image_file.h"
#include "gfx2d/read_sprite.h"
#include "gfx2d/texture_store.h"

#include <string>
#include <vector>

namespace {

void load_sprite_command(const StringValue& file, double slot_number, bool normal_map)
{
    set_last_error(error_none);
    const int32_t slot = truncate_to_int32(slot_number);
    GraphicsDevice* device = engine.device;
    if (device == nullptr || !slot_in_table(slot)) {
        set_last_error(error_out_of_memory);
        return;
    }
    device->DeleteSlot(slot);
    std::string path;
    if (!main_resolver().resolve(file.c_str(), path, true) ||
        !LoadImageIntoSlot(*device, slot, path.c_str(), device->sprite_colour_key, normal_map))
        set_last_error(error_no_such_file);
}

} // namespace

bool DecodeImageFile(const char* path, int32_t colour_key, ImageBuffer& image)
{
    // The whole file is read first and every reader decodes from memory, so a JPEG member of the
    // resource archive decodes like a loose file.
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes)) {
        clear_image(image);
        return false;
    }
    return decode_image_bytes(bytes.data(), bytes.size(), colour_key, image, path);
}

bool LoadImageIntoSlot(GraphicsDevice& device, int32_t slot, const char* path, int32_t colour_key, bool normal_map)
{
    device.DeleteSlot(slot);
    ImageBuffer image;
    return DecodeImageFile(path, colour_key, image) && StoreImageInSlot(device, slot, image, normal_map);
}

bool SaveImageFile(const char* path, const ImageBuffer& image)
{
    std::vector<uint8_t> bytes;
    if (!encode_image_for_name(path, image, bytes)) return false;
    FileStream stream;
    return stream.open_write(path) && stream.write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The language's commands. Each sets the last-error code: 3 when the file does not resolve or no
// reader takes it, 7 for a slot number outside the table.
void load_sprite(const StringValue& file, double slot)
{
    load_sprite_command(file, slot, false);
}

void load_normal_map(const StringValue& file, double slot)
{
    load_sprite_command(file, slot, true);
}

// Loads, then sets the animation frame size when the slot holds an image.
void load_sprite_frames(const StringValue& file, double slot_number, double frame_width, double frame_height)
{
    load_sprite_command(file, slot_number, false);
    const int32_t slot = truncate_to_int32(slot_number);
    if (engine.device == nullptr || !slot_in_table(slot)) return;
    TextureSlot& entry = engine.device->slots[slot];
    if (entry.width == 0) return;
    entry.frame_width = static_cast<int16_t>(truncate_to_int32(frame_width));
    entry.frame_height = static_cast<int16_t>(truncate_to_int32(frame_height));
}

// Writes the slot's image to a file; false and error 3 when it cannot be read back or written.
bool save_sprite(const StringValue& file, double slot_number)
{
    const int32_t slot = truncate_to_int32(slot_number);
    ImageBuffer image;
    if (engine.device == nullptr || !slot_in_table(slot) || !ReadSprite(*engine.device, slot, image) ||
        !SaveImageFile(file.c_str(), image)) {
        set_last_error(error_no_such_file);
        return false;
    }
    return true;
}
