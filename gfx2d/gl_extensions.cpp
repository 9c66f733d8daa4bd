/*
 * Fills the process-wide table of OpenGL extension entry points from a driver's extension string,
 * and tests whether a name appears in such a string as a whole word. GraphicsDevice::Create calls
 * fill_gl_extensions once its context is current, passing that context's GL_EXTENSIONS text. Each
 * group of functions is looked up only when the string contains the group's extension name. A
 * group whose name is absent is left as it was, so entries already found survive a later call. The
 * group tests are plain substring searches; extension_listed is the whole-word test.
 */
#include "gfx2d/gl_extensions.h"

#include "platform/window.h"

#include <cstring>

// Zero-initialised, so every entry is null until fill_gl_extensions fetches its group.
GlExtensions gl_ext = {};

namespace {

// The function-pointer type is deduced from the entry itself, so each name is cast to exactly the
// type of the field it fills.
template <typename Function>
void look_up(Function& entry, const char* name)
{
    entry = reinterpret_cast<Function>(platform_gl_function(name));
}

}  // namespace

void fill_gl_extensions(const char* extension_string)
{
    // A null string is treated as empty: no group matches and every entry keeps its earlier value.
    if (extension_string == nullptr) extension_string = "";
    if (std::strstr(extension_string, "GL_ARB_multitexture") != nullptr) {
        look_up(gl_ext.glActiveTextureARB, "glActiveTextureARB");
        look_up(gl_ext.glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
        look_up(gl_ext.glClientActiveTextureARB, "glClientActiveTextureARB");
        look_up(gl_ext.glGenBuffersARB, "glGenBuffersARB");
        look_up(gl_ext.glBindBufferARB, "glBindBufferARB");
        look_up(gl_ext.glBufferDataARB, "glBufferDataARB");
        look_up(gl_ext.glDeleteBuffersARB, "glDeleteBuffersARB");
        look_up(gl_ext.glMapBufferARB, "glMapBufferARB");
        look_up(gl_ext.glUnmapBufferARB, "glUnmapBufferARB");
        look_up(gl_ext.glGetBufferParameterivARB, "glGetBufferParameterivARB");
    }
    if (std::strstr(extension_string, "GL_ARB_fragment_program") != nullptr) {
        look_up(gl_ext.glCreateProgramObjectARB, "glCreateProgramObjectARB");
        look_up(gl_ext.glDeleteObjectARB, "glDeleteObjectARB");
        look_up(gl_ext.glCreateShaderObjectARB, "glCreateShaderObjectARB");
        look_up(gl_ext.glShaderSourceARB, "glShaderSourceARB");
        look_up(gl_ext.glCompileShaderARB, "glCompileShaderARB");
        look_up(gl_ext.glGetObjectParameterivARB, "glGetObjectParameterivARB");
        look_up(gl_ext.glAttachObjectARB, "glAttachObjectARB");
        look_up(gl_ext.glGetInfoLogARB, "glGetInfoLogARB");
        look_up(gl_ext.glLinkProgramARB, "glLinkProgramARB");
        look_up(gl_ext.glUseProgramObjectARB, "glUseProgramObjectARB");
        look_up(gl_ext.glGetUniformLocationARB, "glGetUniformLocationARB");
        look_up(gl_ext.glUniform1fARB, "glUniform1fARB");
        look_up(gl_ext.glUniform1iARB, "glUniform1iARB");
        look_up(gl_ext.glGetAttribLocationARB, "glGetAttribLocationARB");
        look_up(gl_ext.glVertexAttrib1fARB, "glVertexAttrib1fARB");
    }
    // The OpenGL library of this platform exports the framebuffer functions whether or not the
    // driver implements them, so the driver's own extension list decides.
    if (std::strstr(extension_string, "GL_EXT_framebuffer_object") != nullptr) {
        look_up(gl_ext.glBindRenderbufferEXT, "glBindRenderbufferEXT");
        look_up(gl_ext.glDeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
        look_up(gl_ext.glGenRenderbuffersEXT, "glGenRenderbuffersEXT");
        look_up(gl_ext.glRenderbufferStorageEXT, "glRenderbufferStorageEXT");
        look_up(gl_ext.glBindFramebufferEXT, "glBindFramebufferEXT");
        look_up(gl_ext.glDeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
        look_up(gl_ext.glGenFramebuffersEXT, "glGenFramebuffersEXT");
        look_up(gl_ext.glCheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
        look_up(gl_ext.glFramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
        look_up(gl_ext.glFramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
        look_up(gl_ext.glGetFramebufferAttachmentParameterivEXT, "glGetFramebufferAttachmentParameterivEXT");
    }
}

bool extension_listed(const char* extension_string, const char* name)
{
    // The empty name is refused because strstr would find it at every position.
    if (extension_string == nullptr || name == nullptr || *name == 0) return false;
    size_t length = std::strlen(name);
    // Each match is checked for word bounds, and the search resumes one character later so a later
    // occurrence is still found. Example: "GL_EXT_bgra" in "GL_EXT_bgra_x GL_EXT_bgra" first
    // matches before "_x", which fails ends_word; the second match follows a space and ends at the
    // terminator, so the answer is true.
    for (const char* at = std::strstr(extension_string, name); at != nullptr; at = std::strstr(at + 1, name)) {
        bool starts_word = at == extension_string || at[-1] == ' ';
        bool ends_word = at[length] == 0 || at[length] == ' ';
        if (starts_word && ends_word) return true;
    }
    return false;
}
