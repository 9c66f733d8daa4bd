// The response splitter on arbitrary bytes cut into arbitrary pieces: the first byte picks the
// piece length, and the body found must be the one found when the same bytes come whole.
#include "net/http_response.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    size_t step = data[0] % 32 + 1;
    const char* response = reinterpret_cast<const char*>(data + 1);
    size_t length = size - 1;

    ResponseSplitter whole;
    size_t start = whole.body_start(response, length);
    if (start > length) __builtin_trap();
    std::string expected(response + start, length - start);

    ResponseSplitter pieces;
    std::string body;
    for (size_t at = 0; at < length; at += step) {
        size_t piece = length - at < step ? length - at : step;
        size_t from = pieces.body_start(response + at, piece);
        if (from > piece) __builtin_trap();
        body.append(response + at + from, piece - from);
    }
    if (body != expected || pieces.header_done != whole.header_done) __builtin_trap();
    return 0;
}
