// Background images on the device: loading pictures into tiles, grabbing the screen into them
// and drawing them.
#pragma once

#include "gfx2d/image_buffer.h"

#include <cstdint>

class GraphicsDevice;

inline bool background_in_table(int32_t number)
{
    return number >= 0 && number < 8;
}

// The tile size of loaded pictures: 512, or the driver's largest texture when that is smaller.
int32_t loaded_tile_size();
// Cuts the picture into tiles of background n, replacing its old tiles. A picture wider or higher
// than 8 tiles is scaled down, keeping its proportions, to fit 8 × 8 tiles.
bool StoreBackground(GraphicsDevice& device, int32_t number, const ImageBuffer& picture);
// Decodes the file (no colour key) into background n; false leaves the background empty.
bool LoadBackgroundFile(GraphicsDevice& device, int32_t number, const char* path);
// Copies the current target, window-sized, into background n in the fewest square tiles.
void GrabBackground(GraphicsDevice& device, int32_t number);
void DrawBackground(GraphicsDevice& device, int32_t number);
void DeleteBackground(GraphicsDevice& device, int32_t number);
// The average of each block of source pixels that lands on a target pixel.
void scale_down(const ImageBuffer& source, int32_t width, int32_t height, ImageBuffer& target);
