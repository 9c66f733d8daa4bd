// Making a shader program current and setting its uniforms; without the driver's shader
// objects every one of these does nothing.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

// 0..254 makes that table entry's program current (0, fixed-function drawing, for an empty
// entry); anything else stops using programs.
void use_shader(double index);
void set_shader_uniform(const StringValue& name, double value);
void set_shader_integer_uniform(const char* name, int32_t value);
// Shader errors go to the debug output while debug mode is on.
void report_shader_error(const char* text);
