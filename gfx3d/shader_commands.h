// 3D scene, shader programs: 255 slots of GLSL programs loaded from files, the one in use, and
// its uniforms. Without the driver's shader objects every one of these does nothing.
#pragma once

#include "foundation/string_value.h"

bool load_shader(double slot, const StringValue& vertex_file, const StringValue& fragment_file);  // Compiles and links into slot 0..254; false leaves it empty.
void delete_shader(double slot);                                // Empties the slot; stops using it if it was in use.
void use_shader(double index);                                  // 0..254 makes that entry's program current (fixed function when empty); else none.
void set_shader_uniform(const StringValue& name, double value); // A float uniform of the current program.
void set_shader_integer(const StringValue& name, double value); // An integer uniform of the current program.
void set_shader_attribute(const StringValue& name, double value);  // A float vertex attribute of the current program.
