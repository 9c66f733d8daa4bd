// The JPEG reader on arbitrary bytes.
// The pixel cap is lowered so the fuzzer explores the parser rather than huge empty pictures.
#include "gfx2d/image_jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageBuffer image;
    decode_jpeg(data, size, image, int64_t{1} << 22);
    return 0;
}
