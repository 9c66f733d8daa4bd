/*
 * Checks and sets up an ImageBuffer's pixel storage within the side and pixel limits. size_image
 * checks and records the size without allocating, grow_image_rows then creates rows on demand, and
 * prepare_image does both for the whole picture. Every failing path leaves the buffer empty
 * through clear_image.
 */
#include "gfx2d/image_buffer.h"

#include <algorithm>
#include <new>

bool size_image(ImageBuffer& image, int64_t width, int64_t height, int64_t max_pixels)
{
    clear_image(image);
    // Both sides are checked against the limit first, so width × height is at most 32767² and
    // cannot overflow before it is compared with max_pixels.
    if (width < 0 || height < 0 || width > image_side_limit || height > image_side_limit ||
        width * height > max_pixels)
        return false;
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    return true;
}

bool grow_image_rows(ImageBuffer& image, int32_t rows)
{
    const size_t row_bytes = static_cast<size_t>(image.width) * 4;
    const size_t needed = row_bytes * static_cast<size_t>(std::clamp(rows, 0, image.height));
    if (needed <= image.pixels.size()) return true;
    // Allocation failure is an ordinary outcome of a large picture: no command may throw.
    try {
        // The capacity at least doubles but never exceeds the whole picture. For 400-byte rows,
        // needing 3 rows with capacity 800 reserves max(1200, 1600) = 1600 bytes.
        if (needed > image.pixels.capacity())
            image.pixels.reserve(std::min(row_bytes * static_cast<size_t>(image.height),
                                          std::max(needed, image.pixels.capacity() * 2)));
        image.pixels.resize(needed, 0);
    } catch (const std::bad_alloc&) {
        clear_image(image);
        return false;
    }
    return true;
}

bool prepare_image(ImageBuffer& image, int64_t width, int64_t height, int64_t max_pixels)
{
    return size_image(image, width, height, max_pixels) && grow_image_rows(image, image.height);
}

void clear_image(ImageBuffer& image)
{
    image.width = 0;
    image.height = 0;
    image.pixels.clear();
}
