// The BMP reader on arbitrary bytes, with and without a colour key, and its output re-encoded.
#include "gfx2d/image_bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageBuffer image;
    if (decode_bmp(data, size, 0x8000FF, image)) encode_bmp(image);
    decode_bmp(data, size, no_colour_key, image);
    return 0;
}
