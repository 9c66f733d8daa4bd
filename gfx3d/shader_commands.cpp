#include "gfx3d/shader_use.h"

#include "files/file_resolver.h"
#include "foundation/debugger_channel.h"
#include "foundation/engine_state.h"
#include "foundation/error_log.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/gl_extensions.h"
#include "gfx3d/scene/scene.h"

#include <string>
#include <vector>

namespace {

enum ShaderObject { program_object = 0, vertex_object = 1, fragment_object = 2 };

bool program_in_use(const Scene* scene)
{
    return scene != nullptr && scene->current_shader >= 0 && scene->current_shader < shader_slot_count;
}

// The current program's location of a uniform or attribute, or -1 (reported) when it has none;
// -2 when no program is current or the driver lacks the look-up.
template <typename LookUp>
GLint location_in_program(LookUp look_up, const char* name, const char* missing_report)
{
    Scene* scene = engine.scene;
    if (!program_in_use(scene) || look_up == nullptr) return -2;
    GLint location = look_up(GLhandleARB(scene->shaders[scene->current_shader][program_object]), name);
    if (location == -1) {
        report_shader_error(missing_report);
        report_shader_error(name);
    }
    return location;
}

GLint uniform_location(const char* name)
{
    return location_in_program(gl_ext.glGetUniformLocationARB, name, "undefined uniform:");
}

void delete_slot_objects(int32_t (&entry)[3])
{
    for (int32_t& object : entry) {
        if (object != 0 && gl_ext.glDeleteObjectARB != nullptr) gl_ext.glDeleteObjectARB(GLhandleARB(object));
        object = 0;
    }
}

// The driver's log of a shader or program: to the debug output and the error log.
void report_info_log(GLhandleARB object, const char* failure)
{
    GLint length = 0;
    gl_ext.glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    std::string log(size_t(length > 0 ? length : 0) + 1, '\0');
    if (length > 0) gl_ext.glGetInfoLogARB(object, length, nullptr, log.data());
    log.resize(std::char_traits<char>::length(log.c_str()));
    report_shader_error(log.c_str());
    report_shader_error(failure);
    append_log_line((failure + std::string(": ") + log).c_str());
}

// Compiles one stage into entry[stage]. A file that cannot be read is skipped (true): a program
// may be made of one stage. False when the source does not compile.
bool compile_stage(int32_t (&entry)[3], ShaderObject stage, const StringValue& file, const char* failure)
{
    if (file.empty()) return true;
    std::vector<uint8_t> source;
    // An unreadable file is no failure of the load, so the resolver's error code is not kept.
    int32_t error_before = engine.last_error_code;
    bool readable = read_resolved_file(file.c_str(), source);
    engine.last_error_code = error_before;
    if (!readable) return true;
    source.push_back(0);

    GLhandleARB shader =
        gl_ext.glCreateShaderObjectARB(stage == vertex_object ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
    entry[stage] = int32_t(shader);
    const GLcharARB* text = reinterpret_cast<const GLcharARB*>(source.data());
    gl_ext.glShaderSourceARB(shader, 1, &text, nullptr);
    gl_ext.glCompileShaderARB(shader);
    GLint compiled = 0;
    gl_ext.glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    if (compiled) return true;
    report_info_log(shader, failure);
    return false;
}

bool link_program(int32_t (&entry)[3])
{
    GLhandleARB program = gl_ext.glCreateProgramObjectARB();
    entry[program_object] = int32_t(program);
    for (ShaderObject stage : {vertex_object, fragment_object})
        if (entry[stage] != 0) gl_ext.glAttachObjectARB(program, GLhandleARB(entry[stage]));
    gl_ext.glLinkProgramARB(program);
    GLint linked = 0;
    gl_ext.glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (linked) return true;
    report_info_log(program, "link shader failed");
    return false;
}

bool shader_objects_present()
{
    return gl_ext.glCreateShaderObjectARB != nullptr && gl_ext.glCompileShaderARB != nullptr &&
           gl_ext.glLinkProgramARB != nullptr && gl_ext.glCreateProgramObjectARB != nullptr &&
           gl_ext.glShaderSourceARB != nullptr && gl_ext.glGetObjectParameterivARB != nullptr &&
           gl_ext.glAttachObjectARB != nullptr && gl_ext.glGetInfoLogARB != nullptr;
}

// The entry of a slot a command was given; error 7 and null outside the table.
int32_t (*command_shader_entry(double slot))[3]
{
    int32_t index = truncate_to_int32(slot);
    if (engine.scene == nullptr) return nullptr;
    if (index < 0 || index >= shader_slot_count) {
        set_last_error(error_out_of_memory);
        return nullptr;
    }
    return &engine.scene->shaders[index];
}

}  // namespace

void report_shader_error(const char* text)
{
    debug_message(text);
}

// Vertex then fragment stage, then the program. A stage that fails to compile, or a program that
// fails to link, leaves the slot empty with the driver's log in the error log and error 3.
bool load_shader(double slot, const StringValue& vertex_file, const StringValue& fragment_file)
{
    int32_t(*entry)[3] = command_shader_entry(slot);
    if (entry == nullptr) return false;
    if (!shader_objects_present()) {
        report_shader_error("No OpenGL 2.0 Shader Support");
        return false;
    }
    if ((*entry)[program_object] != 0 && engine.scene->current_shader == truncate_to_int32(slot)) use_shader(-1);
    delete_slot_objects(*entry);

    bool loaded = compile_stage(*entry, vertex_object, vertex_file, "vertex shader failed") &&
                  compile_stage(*entry, fragment_object, fragment_file, "fragment shader failed");
    if (loaded && ((*entry)[vertex_object] != 0 || (*entry)[fragment_object] != 0)) loaded = link_program(*entry);
    if (!loaded) {
        delete_slot_objects(*entry);
        set_last_error(error_no_such_file);
    }
    return loaded;
}

void delete_shader(double slot)
{
    int32_t(*entry)[3] = command_shader_entry(slot);
    if (entry == nullptr) return;
    if (engine.scene->current_shader == truncate_to_int32(slot)) use_shader(-1);
    delete_slot_objects(*entry);
}

void delete_all_shaders(Scene& scene)
{
    for (auto& entry : scene.shaders) delete_slot_objects(entry);
    scene.current_shader = -1;
}

void use_shader(double slot)
{
    Scene* scene = engine.scene;
    if (scene == nullptr || gl_ext.glUseProgramObjectARB == nullptr) return;
    int32_t chosen = truncate_to_int32(slot);
    if (chosen >= 0 && chosen < shader_slot_count) {
        scene->current_shader = chosen;
        gl_ext.glUseProgramObjectARB(GLhandleARB(scene->shaders[chosen][program_object]));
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

void set_shader_integer(const StringValue& name, double value)
{
    set_shader_integer_uniform(name.c_str(), truncate_to_int32(value));
}

void set_shader_integer_uniform(const char* name, int32_t value)
{
    GLint location = uniform_location(name);
    if (location >= 0 && gl_ext.glUniform1iARB != nullptr) gl_ext.glUniform1iARB(location, value);
}

void set_shader_attribute(const StringValue& name, double value)
{
    GLint location = location_in_program(gl_ext.glGetAttribLocationARB, name.c_str(), "undefined attrib:");
    if (location >= 0 && gl_ext.glVertexAttrib1fARB != nullptr) gl_ext.glVertexAttrib1fARB(GLuint(location), float(value));
}
