/*
 * Turns pictures into tiled background textures on the graphics device, copies the screen into
 * one, draws one from the top-left corner, and deletes them. StoreBackground first scales a
 * picture down when it exceeds 8 tiles on a side. keep_grid then trims the tile array to the new
 * grid, and each tile uploads its own part of the picture. GrabBackground instead copies screen
 * regions into square tile textures. DeleteBackground releases textures only while the device is
 * initialised. load_background and draw_background work on device.backgrounds through
 * engine.device.
 */
#include "gfx2d/backgrounds.h"

#include "foundation/engine_state.h"
#include "files/file_resolver.h"
#include "gfx2d/background_image.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/image_texels.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_store.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"

#include <algorithm>
#include <string>

namespace {

BackgroundTile& tile_at(BackgroundImage& background, int32_t column, int32_t row)
{
    // Tiles are stored column first: column 2, row 3 is tile 19. Callers keep both below 8.
    return background.tiles[column * background_tiles_per_side + row];
}

void delete_tile(BackgroundTile& tile)
{
    if (tile.texture != 0) glDeleteTextures(1, &tile.texture);
    // Resetting the whole tile also zeroes its sizes, so a deleted tile reads as texture 0 and is
    // skipped when drawing.
    tile = BackgroundTile{};
}

// An empty texture of the size, bound; the old one is reused when it has the size already.
void make_tile_texture(BackgroundTile& tile, int32_t side)
{
    if (tile.texture != 0 && tile.texture_width == side && tile.texture_height == side) {
        glBindTexture(GL_TEXTURE_2D, tile.texture);
        return;
    }
    make_blank_texture(&tile.texture, side, side);
    tile.texture_width = tile.texture_height = side;
}

// Tiles beyond the new grid are deleted; those inside are kept for reuse.
void keep_grid(BackgroundImage& background, int32_t columns, int32_t rows)
{
    // All 64 slots are visited, so tiles left over from a larger earlier grid are freed too.
    for (int32_t column = 0; column < background_tiles_per_side; ++column)
        for (int32_t row = 0; row < background_tiles_per_side; ++row)
            if (column >= columns || row >= rows) delete_tile(tile_at(background, column, row));
    background.columns = columns;
    background.rows = rows;
}

int32_t tiles_for(int32_t size, int32_t tile_size)
{
    // Rounds up: 1000 pixels with tiles of 512 need (1000 + 511) / 512 = 2 tiles.
    return (size + tile_size - 1) / tile_size;
}

} // namespace

int32_t loaded_tile_size()
{
    return std::min(512, largest_texture_side());
}

// Box filter: each target pixel averages the source block from x0 to x1 and y0 to y1, rounded to
// nearest. Example: width 1000 to 300 gives x = 0 → columns 0..2 and x = 1 → columns 3..5. The max
// keeps each block at least one pixel wide, so count is never zero. The 64-bit products keep
// coordinate × size from overflowing.
void scale_down(const ImageBuffer& source, int32_t width, int32_t height, ImageBuffer& target)
{
    prepare_image(target, width, height);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t y0 = static_cast<int32_t>(int64_t{y} * source.height / height);
        const int32_t y1 = std::max(y0 + 1, static_cast<int32_t>(int64_t{y + 1} * source.height / height));
        for (int32_t x = 0; x < width; ++x) {
            const int32_t x0 = static_cast<int32_t>(int64_t{x} * source.width / width);
            const int32_t x1 = std::max(x0 + 1, static_cast<int32_t>(int64_t{x + 1} * source.width / width));
            uint64_t sum[4] = {};
            for (int32_t sy = y0; sy < y1; ++sy)
                for (int32_t sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += source.pixel(sx, sy)[c];
            const uint64_t count = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            for (int c = 0; c < 4; ++c) target.pixel(x, y)[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
}

bool StoreBackground(GraphicsDevice& device, int32_t number, const ImageBuffer& picture)
{
    if (!background_in_table(number)) return false;
    // The old background goes first, so every later failure leaves the slot empty.
    DeleteBackground(device, number);
    if (!device.initialised || picture.width <= 0 || picture.height <= 0) return false;
    const int32_t tile_size = loaded_tile_size();
    const int64_t largest = int64_t{tile_size} * background_tiles_per_side;
    const ImageBuffer* source = &picture;
    ImageBuffer scaled;
    if (picture.width > largest || picture.height > largest) {
        // One factor for both sides keeps the aspect ratio. With tiles of 512, largest is 4096, so
        // an 8192×2048 picture gets factor 0.5 and becomes 4096×1024, a grid of 8×2.
        const double factor = std::min(static_cast<double>(largest) / picture.width,
                                       static_cast<double>(largest) / picture.height);
        scale_down(picture, std::max(1, static_cast<int32_t>(picture.width * factor)),
                   std::max(1, static_cast<int32_t>(picture.height * factor)), scaled);
        source = &scaled;
    }
    BackgroundImage& background = device.backgrounds[number];
    background.tile_size = tile_size;
    keep_grid(background, tiles_for(source->width, tile_size), tiles_for(source->height, tile_size));
    for (int32_t row = 0; row < background.rows; ++row) {
        for (int32_t column = 0; column < background.columns; ++column) {
            BackgroundTile& tile = tile_at(background, column, row);
            const int32_t x = column * tile_size, y = row * tile_size;
            tile.width = std::min(tile_size, source->width - x);
            tile.height = std::min(tile_size, source->height - y);
            // Any failed upload empties the whole background, so no half-filled grid remains.
            if (!UploadTexture(*source, x, y, tile.width, tile.height, &tile.texture, nullptr, false, false)) {
                DeleteBackground(device, number);
                return false;
            }
            // Texture sides come from the drawn size and feed DrawBackground's texture
            // coordinates.
            tile.texture_width = texture_side(tile.width);
            tile.texture_height = texture_side(tile.height);
        }
    }
    return true;
}

bool LoadBackgroundFile(GraphicsDevice& device, int32_t number, const char* path)
{
    ImageBuffer picture;
    if (!DecodeImageFile(path, no_colour_key, picture)) {
        // A file that will not decode also empties the slot, as StoreBackground's failures do.
        DeleteBackground(device, number);
        return false;
    }
    return StoreBackground(device, number, picture);
}

void GrabBackground(GraphicsDevice& device, int32_t number)
{
    if (!background_in_table(number) || !device.initialised || device.width <= 0 || device.height <= 0) return;
    flush_sprite_batch();
    // The side doubles from 128 until it covers the longer screen side or reaches the texture
    // limit. A 1280×720 screen with a limit of 4096 stops at 2048, a 1×1 grid. With a limit of
    // 1024 it gives a 2×1 grid.
    int32_t tile_size = 128;
    while (tile_size < std::max(device.width, device.height) && tile_size < largest_texture_side()) tile_size *= 2;
    tile_size = std::min(tile_size, largest_texture_side());
    BackgroundImage& background = device.backgrounds[number];
    background.tile_size = tile_size;
    // The grid is capped at 8 by 8; screen parts beyond it are not grabbed.
    keep_grid(background, std::min(tiles_for(device.width, tile_size), background_tiles_per_side),
              std::min(tiles_for(device.height, tile_size), background_tiles_per_side));
    const int32_t source_height = target_height(device);
    for (int32_t row = 0; row < background.rows; ++row) {
        for (int32_t column = 0; column < background.columns; ++column) {
            BackgroundTile& tile = tile_at(background, column, row);
            const int32_t x = column * tile_size, y = row * tile_size;
            make_tile_texture(tile, tile_size);
            tile.width = std::min(tile_size, device.width - x);
            tile.height = std::min(tile_size, device.height - y);
            // The tile's lowest texel row takes the lowest screen row it covers.
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, source_height - y - tile.height, tile.width, tile.height);
        }
    }
    // The copies changed the texture binding behind the device's back.
    BindTexture(device, -1, -1, false);
}

void DrawBackground(GraphicsDevice& device, int32_t number)
{
    if (!background_in_table(number) || device.backgrounds[number].columns == 0) return;
    flush_sprite_batch();
    BackgroundImage& background = device.backgrounds[number];
    // Alpha testing is off while tiles draw, so every texel shows, and it is restored after.
    glDisable(GL_ALPHA_TEST);
    // Resetting the device's binding first keeps its record in step with the direct glBindTexture
    // calls below.
    BindTexture(device, -1, -1, false);
    glEnable(GL_TEXTURE_2D);
    for (int32_t row = 0; row < background.rows; ++row) {
        for (int32_t column = 0; column < background.columns; ++column) {
            const BackgroundTile& tile = tile_at(background, column, row);
            if (tile.texture == 0) continue;
            const float left = static_cast<float>(column * background.tile_size);
            const float top = static_cast<float>(row * background.tile_size);
            const float right = left + tile.width, bottom = top + tile.height;
            // u and v are the share of the texture the tile's pixels fill. A tile 300 wide in a
            // 512 texture gives u ≈ 0.586. v goes on the quad's top edge and 0 on its bottom.
            const float u = static_cast<float>(tile.width) / tile.texture_width;
            const float v = static_cast<float>(tile.height) / tile.texture_height;
            glBindTexture(GL_TEXTURE_2D, tile.texture);
            glBegin(GL_QUADS);
            glTexCoord2f(0, v);
            glVertex2f(left, top);
            glTexCoord2f(u, v);
            glVertex2f(right, top);
            glTexCoord2f(u, 0);
            glVertex2f(right, bottom);
            glTexCoord2f(0, 0);
            glVertex2f(left, bottom);
            glEnd();
        }
    }
    restore_alpha_test();
    BindTexture(device, -1, -1, false);
}

void DeleteBackground(GraphicsDevice& device, int32_t number)
{
    if (!background_in_table(number)) return;
    BackgroundImage& background = device.backgrounds[number];
    // Without an initialised device no texture is deleted; the entry is only reset.
    if (device.initialised) {
        flush_sprite_batch();
        for (BackgroundTile& tile : background.tiles) delete_tile(tile);
    }
    background = BackgroundImage{};
}

void load_background(const StringValue& file)
{
    // The error is cleared first. A resolve or decode failure then sets error_no_such_file,
    // empties background 0 and clears the device. On success the background is drawn at once.
    set_last_error(error_none);
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return;
    std::string path;
    if (!main_resolver().resolve(file.c_str(), path, true) || !LoadBackgroundFile(*device, 0, path.c_str())) {
        set_last_error(error_no_such_file);
        DeleteBackground(*device, 0);
        device->Clear(0);
        return;
    }
    DrawBackground(*device, 0);
}

void draw_background(double number)
{
    // The number is truncated to int32_t; numbers outside the table are ignored by DrawBackground.
    if (engine.device != nullptr) DrawBackground(*engine.device, truncate_to_int32(number));
}
