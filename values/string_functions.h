// The string functions: parts, search, replace, trimming, splitting, case, URL and hexadecimal
// text, fixed-point formatting. Positions are 0-based byte offsets; -1 means none.
#pragma once

#include "foundation/string_value.h"
#include "values/arrays.h"

#include <cstdint>

// Either kind of text argument: a StringValue (its bytes up to its length) or a zero-terminated
// text (null reads as the empty text). Every function below takes both in any combination.
struct TextBytes {
    TextBytes(const StringValue& text) : bytes(text.c_str()), length(text.length()) {}
    TextBytes(const char* text);

    const char* bytes;
    uint32_t length;
};

// A text holding exactly these bytes (zero bytes included).
StringValue bytes_to_text(const void* bytes, uint32_t count);

// count bytes from start; a negative count means the rest; empty when start is outside the text.
StringValue substring(TextBytes text, int32_t start, int32_t count);
StringValue left_text(TextBytes text, int32_t count);
StringValue middle_text(TextBytes text, int32_t start, int32_t count);
// The last count bytes; the whole text when count exceeds its length.
StringValue right_text(TextBytes text, int32_t count);

// First match at or after start (a negative start searches from 0); -1 for none, for an empty
// pattern, or when start is at or past the end.
int32_t find_text(TextBytes text, TextBytes pattern, int32_t start = 0);
// Last match beginning at or before start; a negative start means the last place a match fits.
int32_t find_last_text(TextBytes text, TextBytes pattern, int32_t start = -1);
// First byte that is (any of) or is not (none of) in the set.
int32_t find_any_of(TextBytes text, TextBytes set);
int32_t find_none_of(TextBytes text, TextBytes set);

// Every match replaced, left to right. After a length-changing replacement the next search begins
// find length - 1 bytes before the end of the inserted text, so a replacement can complete a new
// match with the bytes after it.
StringValue replace_text(const StringValue& text, const StringValue& find, const StringValue& replacement);

// Bytes of the set removed from one end until the first byte that is not in it.
StringValue trim_left(TextBytes text, TextBytes set);
StringValue trim_right(TextBytes text, TextBytes set);

// Empties fields, then appends every field of text ended by any delimiter byte; returns the count.
// skip_empty skips runs of delimiters before each field. A delimiter at the very end adds no field.
int32_t split_text(TextBytes text, TextArray& fields, TextBytes delimiters, bool skip_empty);

// Byte by byte through the locale's toupper / tolower.
StringValue upper_case(TextBytes text);
StringValue lower_case(TextBytes text);
void make_upper_case(StringValue& text);
void make_lower_case(StringValue& text);

// 0-9, A-Z, a-z copied, every other byte as "%" and two lower-case hex digits.
StringValue url_encode(TextBytes text);
// "+" to a blank, "%" and two hex digits (either case) to their byte; a "%" without two hex digits
// after it is dropped together with the byte after it.
StringValue url_decode(TextBytes text);

// Two hexadecimal digits per byte, high nibble first.
StringValue hex_text(const void* bytes, int32_t count, bool upper);

// printf's "%<width>.<decimals>f": a negative width left-aligns; at most 143 characters (the
// first ones of the full text); a negative decimals count prints no fraction.
StringValue format_fixed(double width, double decimals, double value);
