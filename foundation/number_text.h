// The engine's one rule for numbers as text, and the decimal readings back.
#pragma once

#include "foundation/number_text_commands.h"

#include <cstddef>
#include <cstdint>

class StringValue;

// Ten significant digits; exponential form (at least three exponent digits) when the leading
// digit's exponent is below -1 or above 9; trailing zeros and a trailing point removed.
// Infinities and not-a-number print as "inf", "-inf" and "nan", which read back the same.
// Writes at most size bytes including the terminator.
void write_number_text(double value, char* out, size_t size);
void write_integer_text(int32_t value, char* out, size_t size);
