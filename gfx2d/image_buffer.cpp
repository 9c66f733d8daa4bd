#include "gfx2d/image_buffer.h"

bool prepare_image(ImageBuffer& image, int64_t width, int64_t height, int64_t max_pixels)
{
    if (width < 0 || height < 0 || width > image_side_limit || height > image_side_limit ||
        width * height > max_pixels) {
        clear_image(image);
        return false;
    }
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.pixels.assign(static_cast<size_t>(width * height * 4), 0);
    return true;
}

void clear_image(ImageBuffer& image)
{
    image.width = 0;
    image.height = 0;
    image.pixels.clear();
}
