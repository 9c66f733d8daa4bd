#include "values/string_commands.h"

#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A 256-entry membership table of the set's bytes.
struct ByteSet {
    explicit ByteSet(TextBytes set)
    {
        for (uint32_t i = 0; i < set.length; ++i) member[static_cast<unsigned char>(set.bytes[i])] = true;
    }
    bool contains(char byte) const { return member[static_cast<unsigned char>(byte)]; }

    bool member[256] = {};
};

// Horspool's search with the shift keyed on the window's last two bytes instead of its last one:
// a pair repeats far less often than a byte, so the window moves by nearly the pattern length on
// ordinary text. The first match is the same as the byte-keyed search finds. The table is built
// once per pattern, so callers that search again and again (find last, replace) prepare it once.
class PatternSearch {
public:
    explicit PatternSearch(TextBytes pattern)
        : pattern_(reinterpret_cast<const unsigned char*>(pattern.bytes)), length_(pattern.length)
    {
        if (length_ <= 2) return;
        // position_[h]: the last place (1 .. m-1) where a pair of hash h ends in the pattern, 0
        // when none; the window then moves so that place lines up with the window's end.
        uint32_t last = length_ - 1;
        for (uint32_t i = 1; i < last; ++i) position_[pair_hash(pattern_ + i)] = i;
        shift_after_candidate_ = last - position_[pair_hash(pattern_ + last)];
        position_[pair_hash(pattern_ + last)] = last;
    }

    // Offset of the first match in text, or -1.
    int64_t find(const char* bytes, uint64_t text_length) const
    {
        const unsigned char* text = reinterpret_cast<const unsigned char*>(bytes);
        if (length_ == 0 || text_length == 0 || length_ > text_length) return -1;
        if (length_ <= 2) {
            const unsigned char* last_window = text + (text_length - length_);
            for (const unsigned char* at = text; at <= last_window; ++at) {
                at = static_cast<const unsigned char*>(
                    std::memchr(at, pattern_[0], static_cast<size_t>(last_window - at) + 1));
                if (at == nullptr) return -1;
                if (length_ == 1 || at[1] == pattern_[1]) return at - text;
            }
            return -1;
        }
        const uint32_t* position = position_;
        const unsigned char* pattern = pattern_;
        uint32_t last = length_ - 1;
        const unsigned char* window_end = text + last;
        const unsigned char* text_end = text + text_length - 1;
        while (window_end <= text_end) {
            // Pairs that are nowhere in the pattern move the window by its whole reach; that step
            // does not wait for the table, so the common case runs at the speed of the loads.
            uint32_t at;
            while ((at = position[pair_hash(window_end)]) == 0) {
                if (static_cast<uint64_t>(text_end - window_end) < last) return -1;
                window_end += last;
            }
            if (at != last) {
                window_end += last - at;
                continue;
            }
            const unsigned char* window = window_end - last;
            if (*window_end == pattern[last] && std::memcmp(window, pattern, last) == 0) return window - text;
            window_end += shift_after_candidate_;
        }
        return -1;
    }

    // First match at or after start in text, or -1.
    int32_t find_from(TextBytes text, uint32_t start) const
    {
        if (start >= text.length) return -1;
        int64_t found = find(text.bytes + start, text.length - start);
        return found < 0 ? -1 : static_cast<int32_t>(found + start);
    }

private:
    // The two bytes ending at q, folded into a table index.
    static uint32_t pair_hash(const unsigned char* q) { return (uint32_t{q[0]} + (uint32_t{q[-1]} << 3)) & 255; }

    const unsigned char* pattern_;
    uint32_t length_;
    uint32_t position_[256] = {};
    uint32_t shift_after_candidate_ = 1;
};

int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Through the C library's case functions, so the current locale decides which bytes change.
void convert_case(char* bytes, uint32_t count, bool upper)
{
    for (uint32_t i = 0; i < count; ++i) {
        int byte = static_cast<unsigned char>(bytes[i]);
        bytes[i] = static_cast<char>(upper ? std::toupper(byte) : std::tolower(byte));
    }
}

StringValue converted_case(TextBytes text, bool upper)
{
    StringValue result = bytes_to_text(text.bytes, text.length);
    if (result.length() != 0) convert_case(result.writable_buffer(result.length()), result.length(), upper);
    return result;
}

void convert_case_in_place(StringValue& text, bool upper)
{
    if (text.length() == 0) return;  // never writes into the shared empty text
    convert_case(text.writable_buffer(text.length()), text.length(), upper);
}

bool is_ascii_alphanumeric(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

TextBytes::TextBytes(const char* text)
    : bytes(text != nullptr ? text : ""), length(text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0)
{
}

// A text holding exactly these bytes (zero bytes included).
StringValue bytes_to_text(const void* bytes, uint32_t count)
{
    StringValue result;
    if (count == 0) return result;
    std::memcpy(result.writable_buffer(count), bytes, count);
    result.set_length(count);
    return result;
}

// count bytes from start; a negative count means the rest; empty when start is outside the text.
// Positions and counts, here and in the searches below, are numbers truncated to 32-bit integers
// through truncate_to_int32 (saturating, not-a-number 0).
StringValue substring(TextBytes text, double start_number, double count_number)
{
    int64_t start = truncate_to_int32(start_number);
    int32_t count = truncate_to_int32(count_number);
    int64_t length = text.length;
    int64_t n = count < 0 ? length : count;
    if (start + n > length) n = length - start;
    if (n < 1 || start >= length || start < 0) return StringValue();
    return bytes_to_text(text.bytes + start, static_cast<uint32_t>(n));
}

StringValue left_text(TextBytes text, double count)
{
    return substring(text, 0, count);
}

StringValue middle_text(TextBytes text, double start, double count)
{
    return substring(text, start, count);
}

// The last count bytes; the whole text when count exceeds its length.
StringValue right_text(TextBytes text, double count_number)
{
    int32_t count = truncate_to_int32(count_number);
    if (count < 1) return StringValue();
    int64_t start = std::max<int64_t>(0, int64_t{text.length} - count);
    return substring(text, static_cast<double>(start), count);
}

// First match at or after start (a negative start searches from 0); -1 for none, for an empty
// pattern, or when start is at or past the end.
int32_t find_text(TextBytes text, TextBytes pattern, double start)
{
    return PatternSearch(pattern).find_from(text, static_cast<uint32_t>(std::max(truncate_to_int32(start), 0)));
}

// Last match beginning at or before start; a negative start means the last place a match fits.
int32_t find_last_text(TextBytes text, TextBytes pattern, double start_number)
{
    int32_t start = truncate_to_int32(start_number);
    if (start < 0) {
        start = static_cast<int32_t>(int64_t{text.length} - pattern.length);
        if (start < 0) return -1;
    }
    PatternSearch search(pattern);
    int32_t last = -1;
    for (int32_t found = search.find_from(text, 0); found >= 0 && found <= start;
         found = search.find_from(text, static_cast<uint32_t>(found) + 1))
        last = found;
    return last;
}

// First byte that is (any of) or is not (none of) in the set.
int32_t find_any_of(TextBytes text, TextBytes set)
{
    ByteSet members(set);
    for (uint32_t i = 0; i < text.length; ++i)
        if (members.contains(text.bytes[i])) return static_cast<int32_t>(i);
    return -1;
}

int32_t find_none_of(TextBytes text, TextBytes set)
{
    ByteSet members(set);
    for (uint32_t i = 0; i < text.length; ++i)
        if (!members.contains(text.bytes[i])) return static_cast<int32_t>(i);
    return -1;
}

// The result is built in one pass instead of being rebuilt at every match, with the same outcome:
// the text so far is the finished part (out) followed by the untouched rest of the input (from
// rest). The resume point lies at most find length - 1 bytes before the end of out, so a match that
// starts there is looked for in a short window over out's tail and the input's next bytes; any
// later match lies wholly in the untouched input.
StringValue replace_text(const StringValue& text, const StringValue& find, const StringValue& replacement)
{
    uint64_t find_length = find.length();
    uint64_t replacement_length = replacement.length();
    PatternSearch search(find);
    const char* input = text.c_str();
    uint64_t input_length = text.length();
    std::string out;
    uint64_t rest = 0;
    uint64_t resume = 0;  // in the text as it stands: out, then the input from rest
    bool replaced_any = false;
    for (;;) {
        uint64_t match = 0;
        int64_t found = -1;
        if (resume < out.size()) {
            std::string window = out.substr(resume);
            window.append(input + rest, std::min(find_length - 1, input_length - rest));
            found = search.find(window.data(), window.size());
            match = resume + static_cast<uint64_t>(found);
        }
        if (found < 0) {
            found = search.find(input + rest, input_length - rest);
            if (found < 0) break;
            match = out.size() + static_cast<uint64_t>(found);
        }
        uint64_t remaining = input_length - rest;
        if (out.size() + remaining - find_length + replacement_length > INT32_MAX) {
            set_last_error(error_out_of_memory);  // positions are 32-bit: stop before outgrowing them
            break;
        }
        if (match >= out.size()) {
            uint64_t before = match - out.size();
            out.append(input + rest, before);
            rest += before + find_length;
        } else {
            rest += find_length - (out.size() - match);
            out.resize(match);
        }
        out.append(replacement.c_str(), replacement_length);
        replaced_any = true;
        // Same length: go on after the replacement. Otherwise find length - 1 bytes before its end.
        resume = find_length == replacement_length ? out.size()
                                                   : static_cast<uint64_t>(std::max<int64_t>(
                                                         0, static_cast<int64_t>(out.size()) - static_cast<int64_t>(find_length) + 1));
    }
    if (!replaced_any) return text;
    out.append(input + rest, input_length - rest);
    return bytes_to_text(out.data(), static_cast<uint32_t>(out.size()));
}

// Bytes of the set removed from one end until the first byte that is not in it.
StringValue trim_left(TextBytes text, TextBytes set)
{
    ByteSet members(set);
    uint32_t start = 0;
    while (start < text.length && members.contains(text.bytes[start])) ++start;
    return bytes_to_text(text.bytes + start, text.length - start);
}

StringValue trim_right(TextBytes text, TextBytes set)
{
    ByteSet members(set);
    uint32_t end = text.length;
    while (end > 0 && members.contains(text.bytes[end - 1])) --end;
    return bytes_to_text(text.bytes, end);
}

// Empties fields, then appends every field of text ended by any delimiter byte; returns the count.
// skip_empty skips runs of delimiters before each field. A delimiter at the very end adds no field.
int32_t split_text(TextBytes text, TextArray& fields, TextBytes delimiters, bool skip_empty)
{
    fields.redimension(0);
    ByteSet members(delimiters);
    uint32_t at = 0;
    while (at < text.length) {
        if (skip_empty) {
            while (at < text.length && members.contains(text.bytes[at])) ++at;
            if (at == text.length) break;
        }
        uint32_t end = at;
        while (end < text.length && !members.contains(text.bytes[end])) ++end;
        fields.append(bytes_to_text(text.bytes + at, end - at));
        at = end + 1;
    }
    return fields.size(0);
}

// Byte by byte through the locale's toupper / tolower.
StringValue upper_case(TextBytes text) { return converted_case(text, true); }
StringValue lower_case(TextBytes text) { return converted_case(text, false); }
void make_upper_case(StringValue& text) { convert_case_in_place(text, true); }
void make_lower_case(StringValue& text) { convert_case_in_place(text, false); }

// 0-9, A-Z, a-z copied, every other byte as "%" and two lower-case hex digits.
StringValue url_encode(TextBytes text)
{
    static const char digits[] = "0123456789abcdef";
    StringValue result;
    if (text.length == 0) return result;
    if (text.length > INT32_MAX / 3) {  // the encoded text could not be held
        set_last_error(error_out_of_memory);
        return result;
    }
    char* out = result.writable_buffer(text.length * 3);
    uint32_t n = 0;
    for (uint32_t i = 0; i < text.length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text.bytes[i]);
        if (is_ascii_alphanumeric(byte)) {
            out[n++] = static_cast<char>(byte);
        } else {
            out[n++] = '%';
            out[n++] = digits[byte >> 4];
            out[n++] = digits[byte & 15];
        }
    }
    result.set_length(n);
    return result;
}

// "+" to a blank, "%" and two hex digits (either case) to their byte; a "%" without two hex digits
// after it is dropped together with the byte after it.
StringValue url_decode(TextBytes text)
{
    StringValue result;
    if (text.length == 0) return result;
    char* out = result.writable_buffer(text.length);  // decoding never lengthens
    uint32_t n = 0;
    for (uint32_t i = 0; i < text.length;) {
        char c = text.bytes[i];
        if (c == '+') {
            out[n++] = ' ';
            ++i;
        } else if (c != '%') {
            out[n++] = c;
            ++i;
        } else {
            int high = i + 1 < text.length ? hex_digit_value(text.bytes[i + 1]) : -1;
            int low = i + 2 < text.length ? hex_digit_value(text.bytes[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                out[n++] = static_cast<char>(high * 16 + low);
                i += 3;
            } else {
                i += 2;  // a broken escape: "%" and the byte after it (a lone digit or not) dropped
            }
        }
    }
    result.set_length(n);
    return result;
}

// Two hexadecimal digits per byte, high nibble first.
StringValue hex_text(const void* bytes, int32_t count, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    StringValue result;
    if (count <= 0 || bytes == nullptr || count > INT32_MAX / 2) return result;
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    char* out = result.writable_buffer(static_cast<uint32_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = digits[in[i] >> 4];
        out[2 * i + 1] = digits[in[i] & 15];
    }
    result.set_length(int64_t{count} * 2);
    return result;
}

// printf's "%<width>.<decimals>f": a negative width left-aligns; at most 143 characters (the
// first ones of the full text); a negative decimals count prints no fraction.
StringValue format_fixed(double width, double decimals, double value)
{
    // The output keeps only its first 143 characters, so wider fields and longer fractions than
    // these cannot change it: a double has at most 1074 fraction digits and 309 integer digits.
    int32_t field = std::clamp(truncate_to_int32(width), -4096, 4096);
    int32_t places = std::clamp(truncate_to_int32(decimals), 0, 1100);
    char format[32];
    std::snprintf(format, sizeof format, "%%%d.%df", field, places);
    StringValue result;
    char* out = result.writable_buffer(128);
    std::snprintf(out, result.capacity(), format, value);
    result.recount_length();
    return result;
}
