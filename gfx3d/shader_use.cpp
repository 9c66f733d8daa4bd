#include "gfx3d/shader_use.h"

#include "foundation/debugger_channel.h"
#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/gl_extensions.h"
#include "gfx3d/scene/scene.h"
#include "gfx3d/shader_commands.h"

#include <string>

namespace {

// The current program's location of a uniform, or -1 (reported) when it has none; -2 when no
// program is current or the driver has no shader objects.
GLint uniform_location(const char* name)
{
    Scene* scene = engine.scene;
    if (scene == nullptr || gl_ext.glGetUniformLocationARB == nullptr || scene->current_shader < 0 ||
        scene->current_shader >= shader_slot_count)
        return -2;
    GLint location =
        gl_ext.glGetUniformLocationARB(GLhandleARB(scene->shaders[scene->current_shader][0]), name);
    if (location == -1) {
        report_shader_error("undefined uniform:");
        report_shader_error(name);
    }
    return location;
}

}  // namespace

void report_shader_error(const char* text)
{
    debug_message(text);
}

// 0..254 makes that table entry's program current (0, fixed-function drawing, for an empty
// entry); anything else stops using programs.
void use_shader(double index)
{
    Scene* scene = engine.scene;
    if (scene == nullptr || gl_ext.glUseProgramObjectARB == nullptr) return;
    int32_t chosen = truncate_to_int32(index);
    if (chosen >= 0 && chosen < shader_slot_count) {
        scene->current_shader = chosen;
        gl_ext.glUseProgramObjectARB(GLhandleARB(scene->shaders[chosen][0]));
    } else {
        scene->current_shader = -1;
        gl_ext.glUseProgramObjectARB(0);
    }
}

void set_shader_uniform(const StringValue& name, double value)
{
    GLint location = uniform_location(name.c_str());
    if (location >= 0 && gl_ext.glUniform1fARB != nullptr) gl_ext.glUniform1fARB(location, float(value));
}

void set_shader_integer_uniform(const char* name, int32_t value)
{
    GLint location = uniform_location(name);
    if (location >= 0 && gl_ext.glUniform1iARB != nullptr) gl_ext.glUniform1iARB(location, value);
}
