// The PNG reader on arbitrary bytes. The pixel cap is lowered so the fuzzer explores the parser
// rather than spending its time filling pictures of a billion pixels (the engine's own cap).
#include "gfx2d/image_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageBuffer image;
    decode_png(data, size, 0x8000FF, image, "fuzz.png", int64_t{1} << 22);
    return 0;
}
