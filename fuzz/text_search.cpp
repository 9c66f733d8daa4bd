#include "values/string_commands.h"
// The pair-keyed search and find last on arbitrary bytes, checked against the standard library's
// plain search; replace alongside. The first input byte splits pattern from text.

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096) return 0;
    size_t pattern_length = std::min<size_t>(data[0] % 64, size - 1);
    std::string_view pattern(reinterpret_cast<const char*>(data) + 1, pattern_length);
    std::string_view text(reinterpret_cast<const char*>(data) + 1 + pattern_length, size - 1 - pattern_length);
    StringValue text_value = bytes_to_text(text.data(), static_cast<uint32_t>(text.size()));
    StringValue pattern_value = bytes_to_text(pattern.data(), static_cast<uint32_t>(pattern.size()));
    for (size_t start : {size_t{0}, size_t{1}, text.size() / 2}) {
        size_t expected = pattern.empty() || start >= text.size() ? std::string_view::npos : text.find(pattern, start);
        int32_t found = find_text(text_value, pattern_value, static_cast<int32_t>(start));
        if (found != (expected == std::string_view::npos ? -1 : static_cast<int32_t>(expected))) std::abort();
    }
    size_t last = pattern.empty() || pattern.size() > text.size() ? std::string_view::npos : text.rfind(pattern);
    if (find_last_text(text_value, pattern_value) != (last == std::string_view::npos ? -1 : static_cast<int32_t>(last)))
        std::abort();
    // Replace runs for memory safety only: a replacement may legitimately complete new matches.
    StringValue replaced = replace_text(text_value, pattern_value, "xy");
    if (pattern.empty() && replaced != text_value) std::abort();
    return 0;
}
