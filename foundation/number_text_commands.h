// Values: numbers as text and text as numbers.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

StringValue number_to_text(double value);  // A number as the engine writes it.
StringValue integer_to_text(int32_t value);  // An integer as text.
double text_to_double(const char* text);  // The number at the start of the text; 0 when none ("inf", "nan" only as whole words).
int32_t text_to_integer(const char* text);  // The integer at the start of the text; 0 when none.
int32_t truncate_to_int32(double value);  // Toward zero, into 32 bits.
