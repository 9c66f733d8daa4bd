// The engine's one rule for numbers as text, and the decimal readings back.
#pragma once

#include <cstddef>
#include <cstdint>

class StringValue;

// Ten significant digits; exponential form (at least three exponent digits) when the leading
// digit's exponent is below -1 or above 9; trailing zeros and a trailing point removed.
// Infinities and not-a-number print as "inf", "-inf" and "nan", which read back the same.
// Writes at most size bytes including the terminator.
void write_number_text(double value, char* out, size_t size);
void write_integer_text(int32_t value, char* out, size_t size);

StringValue number_to_text(double value);
StringValue integer_to_text(int32_t value);

// Leading blanks, sign, digits, fraction, exponent; stops at the first byte that does not fit;
// 0 when nothing fits.
double text_to_double(const char* text);
// Leading blanks, sign, digits; stops at the first non-digit; saturates at the 32-bit limits.
int32_t text_to_integer(const char* text);

// A command's number where an integer is meant: truncated toward zero, saturated at the 32-bit
// limits, 0 for not-a-number.
int32_t truncate_to_int32(double value);
