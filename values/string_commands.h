// Values: text functions and the cipher.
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

StringValue bytes_to_text(const void* bytes, uint32_t count);  // Bytes as text, zero bytes kept.
StringValue substring(TextBytes text, double start, double count);  // count bytes from start (0-based).
StringValue left_text(TextBytes text, double count);  // The first count bytes.
StringValue middle_text(TextBytes text, double start, double count);  // count bytes from start (0-based).
StringValue right_text(TextBytes text, double count);  // The last count bytes.
int32_t find_text(TextBytes text, TextBytes pattern, double start = 0);  // First position of pattern from start, or -1.
int32_t find_last_text(TextBytes text, TextBytes pattern, double start = -1);  // Last position of pattern up to start, or -1.
int32_t find_any_of(TextBytes text, TextBytes set);  // First position of a byte of the set, or -1.
int32_t find_none_of(TextBytes text, TextBytes set);  // First position of a byte not in the set, or -1.
StringValue replace_text(const StringValue& text, const StringValue& find, const StringValue& replacement);  // Every find replaced.
StringValue trim_left(TextBytes text, TextBytes set);  // Bytes of the set cut from the start.
StringValue trim_right(TextBytes text, TextBytes set);  // Bytes of the set cut from the end.
int32_t split_text(TextBytes text, TextArray& fields, TextBytes delimiters, bool skip_empty);  // Fields between delimiters into an array; their count.
StringValue upper_case(TextBytes text);  // An upper-case copy.
StringValue lower_case(TextBytes text);  // A lower-case copy.
void make_upper_case(StringValue& text);  // Upper case in place.
void make_lower_case(StringValue& text);  // Lower case in place.
StringValue url_encode(TextBytes text);  // Percent-encoded for an address.
StringValue url_decode(TextBytes text);  // Percent-encoding undone.
StringValue hex_text(const void* bytes, int32_t count, bool upper);  // Bytes as hexadecimal.
StringValue format_fixed(double width, double decimals, double value);  // The value with that width and decimals.
StringValue encrypt_text(TextBytes key, TextBytes text);  // Blowfish ECB, as lower-case hexadecimal.
StringValue decrypt_text(TextBytes key, TextBytes hex);  // encrypt_text undone.
