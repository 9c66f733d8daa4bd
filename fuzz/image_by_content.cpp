// Image files as loading sees them: the decoder is chosen by the content (BMP, PNG, then JPEG),
// from a memory file, with the engine's own pixel cap. A decoded picture is always whole.
#include "files/memory_files.h"
#include "gfx2d/image_loading.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size + 1]);
    std::memcpy(copy.get(), data, size);
    uint32_t id = register_memory_file(std::move(copy), static_cast<int32_t>(size));
    ImageBuffer image;
    if (DecodeImageFile(memory_file_name(id).c_str(), 0xFF00FF, image) &&
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        __builtin_trap();
    release_memory_file(id);
    return 0;
}
