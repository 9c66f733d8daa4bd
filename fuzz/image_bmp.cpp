// The BMP reader on arbitrary bytes, with and without a colour key, and its output re-encoded.
// A few hundred bytes of RLE can describe a picture of many million pixels, which the reader
// rightly takes; only pictures of up to 4 million pixels are re-encoded, so that one input stays
// well inside the run's time limit under the sanitizers.
#include "gfx2d/image_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageBuffer image;
    if (decode_bmp(data, size, 0x8000FF, image) && int64_t{image.width} * image.height <= (int64_t{1} << 22))
        encode_bmp(image);
    decode_bmp(data, size, no_colour_key, image);
    return 0;
}
