#include "values/string_commands.h"
// URL decoding of arbitrary bytes, and the round trip through encoding that must give them back.

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    StringValue input = bytes_to_text(data, static_cast<uint32_t>(size));
    StringValue decoded = url_decode(input);
    if (decoded.length() > input.length()) std::abort();
    StringValue round_trip = url_decode(url_encode(input));
    if (round_trip.length() != input.length() || std::memcmp(round_trip.c_str(), data, size) != 0) std::abort();
    return 0;
}
