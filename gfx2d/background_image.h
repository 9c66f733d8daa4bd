// A background image: a picture cut into square tiles of at most 8 columns by 8 rows, drawn from
// the target's top-left corner behind everything else.
#pragma once

#include <GL/gl.h>

#include <cstdint>

constexpr int32_t background_count = 8;
constexpr int32_t background_tiles_per_side = 8;

struct BackgroundTile {
    GLuint texture = 0;
    int32_t width = 0;            // drawn size: the part of the picture the tile holds
    int32_t height = 0;
    int32_t texture_width = 0;    // power of two; the picture sits in the lower-left corner
    int32_t texture_height = 0;
};

struct BackgroundImage {
    BackgroundTile tiles[background_tiles_per_side * background_tiles_per_side];  // column × 8 + row
    int32_t columns = 0;          // 0: no background
    int32_t rows = 0;
    int32_t tile_size = 0;        // the pixel pitch of the grid
};
