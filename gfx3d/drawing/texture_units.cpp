/*
 * Selects texture units through the ARB multitexture entry points when both are loaded; otherwise
 * selection does nothing and only unit 0 is used.
 */
#include "gfx3d/drawing/texture_units.h"

#include "gfx2d/gl_extensions.h"

bool have_multitexture()
{
    return gl_ext.glActiveTextureARB != nullptr && gl_ext.glClientActiveTextureARB != nullptr;
}

void select_texture_unit(int unit)
{
    if (have_multitexture()) gl_ext.glActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

void select_client_unit(int unit)
{
    if (have_multitexture()) gl_ext.glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

void disable_texturing()
{
    if (have_multitexture()) {
        // Unit 1 is switched off only when it exists.
        select_texture_unit(1);
        glDisable(GL_TEXTURE_2D);
        select_texture_unit(0);
    }
    glDisable(GL_TEXTURE_2D);
}
