// 3D scene, shader programs.
#pragma once

#include "foundation/string_value.h"

void use_shader(double index);  // 0..254 makes that entry's program current; else none.
void set_shader_uniform(const StringValue& name, double value);  // A float uniform of the current program.
