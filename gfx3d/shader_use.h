// The engine's own side of shader programs: its integer uniforms, error reports and deleting
// every slot with the scene.
#pragma once

#include "gfx3d/shader_commands.h"

#include <cstdint>

class Scene;

// The engine's own integer uniforms ("TextureID1", "TextureID2").
void set_shader_integer_uniform(const char* name, int32_t value);
// Shader errors go to the debug output while debug mode is on.
void report_shader_error(const char* text);
// Deletes every slot's GL objects; the scene calls it while the context lives.
void delete_all_shaders(Scene& scene);
