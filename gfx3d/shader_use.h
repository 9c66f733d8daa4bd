// Making a shader program current and setting its uniforms; without the driver's shader
// objects every one of these does nothing.
#pragma once

#include "foundation/string_value.h"
#include "gfx3d/shader_commands.h"

#include <cstdint>

void set_shader_integer_uniform(const char* name, int32_t value);
// Shader errors go to the debug output while debug mode is on.
void report_shader_error(const char* text);
