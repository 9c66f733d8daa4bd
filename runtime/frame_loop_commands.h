// Commands that present frames of their own until they are done: a typed line, a cross-fade.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

StringValue input_line(const StringValue& text, double x, double y);  // edits text at x, y over a still screen: keys append, Backspace removes, Enter ends
int32_t input_line_integer(const StringValue& text, double x, double y);  // input_line's text as an integer
double input_line_number(const StringValue& text, double x, double y);  // input_line's text as a number
void fade_to_image(const StringValue& file, double duration_ms);  // screen to picture over the time, then the picture stays as background 0; error 3 on failure
