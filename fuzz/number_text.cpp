// The number readers on any text a file or a player may hand them.
#include "foundation/number_text.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text_to_double(text.c_str());
    text_to_integer(text.c_str());
    return 0;
}
