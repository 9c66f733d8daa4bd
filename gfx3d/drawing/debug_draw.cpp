/*
 * Draws unlit debug shapes with fixed-function OpenGL. Each entry point opens a DebugScope, which
 * flushes pending sprites so they draw first, pushes the modelview and switches lighting off while
 * lights are on. Its destructor undoes this and leaves the colour white at the device's alpha.
 * Points and lines unbind textures and take their colour through the colour material. The axes
 * instead switch 2D texturing off for each unit and restore it afterwards.
 */
#include "gfx3d/drawing/debug_draw.h"

#include "gfx2d/graphics_device.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/drawing/texture_units.h"

#include <GL/gl.h>

#include <cmath>

namespace {

float clamp_size(float size)
{
    // NaN lands on 1 as well: fmax picks the number.
    return std::fmin(std::fmax(size, 1.0f), 512.0f);
}

// One strip of eight points: the shaft, then two arrowheads in crossed planes, each closing back
// at the tip.
void arrow(float r, float g, float b, const float (&points)[8][3])
{
    glColor3f(r, g, b);
    glBegin(GL_LINE_STRIP);
    for (const auto& point : points) glVertex3fv(point);
    glEnd();
}

// Brackets every debug drawing: sprites drawn before it go first, own modelview, no lighting while
// drawn, white afterwards.
struct DebugScope {
    DebugScope(const GraphicsDevice& device, bool lights_on) : lights_on(lights_on), alpha(device.current_alpha)
    {
        // Flushing first keeps batched sprites from being drawn later under this drawing's state.
        flush_sprite_batch();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        if (lights_on) glDisable(GL_LIGHTING);
    }
    ~DebugScope()
    {
        if (lights_on) glEnable(GL_LIGHTING);
        // The alpha is captured at construction, so the colour afterwards is white at the alpha
        // the device had then.
        glColor4f(1, 1, 1, alpha);
        glPopMatrix();
    }
    bool lights_on;
    float alpha;
};

// Points and lines take their colour through the colour material, with no texture bound.
void begin_primitive(GraphicsDevice& device, int colour)
{
    BindTexture(device, -1, -1, false);
    float rgb[3];
    colour_to_floats(colour, rgb);
    glEnable(GL_COLOR_MATERIAL);
    glColor3fv(rgb);
}

}  // namespace

void colour_to_floats(int colour, float out[3])
{
    // The low byte is red, e.g. 0x0000FF gives (1, 0, 0) and 0xFF0000 gives (0, 0, 1).
    out[0] = float(colour & 0xFF) / 255;
    out[1] = float((colour >> 8) & 0xFF) / 255;
    out[2] = float((colour >> 16) & 0xFF) / 255;
}

void draw_axes_at(GraphicsDevice& device, const float view_matrix[16], float x, float y, float z, bool lights_on)
{
    DebugScope scope(device, lights_on);
    bool textured[2] = {false, false};
    // Unit 1 is included only when multitexturing exists. Each unit's texturing is remembered
    // before being switched off, and counting down leaves unit 0 selected.
    for (int unit = have_multitexture() ? 1 : 0; unit >= 0; --unit) {
        select_texture_unit(unit);
        textured[unit] = glIsEnabled(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_2D);
    }
    // Loading the view matrix itself places the axes at a world position whatever modelview was
    // current; the scope's pop restores that modelview.
    glLoadMatrixf(view_matrix);
    glTranslatef(x, y, z);
    glScalef(20, 20, 20);
    glEnable(GL_LINE_SMOOTH);
    arrow(1, 0, 0, {{0, 0, 0}, {1, 0, 0}, {0.75f, 0.25f, 0}, {0.75f, -0.25f, 0}, {1, 0, 0}, {0.75f, 0, 0.25f},
                    {0.75f, 0, -0.25f}, {1, 0, 0}});
    arrow(0, 1, 0, {{0, 0, 0}, {0, 1, 0}, {0, 0.75f, 0.25f}, {0, 0.75f, -0.25f}, {0, 1, 0}, {0.25f, 0.75f, 0},
                    {-0.25f, 0.75f, 0}, {0, 1, 0}});
    arrow(0, 0, 1, {{0, 0, 0}, {0, 0, 1}, {0.25f, 0, 0.75f}, {-0.25f, 0, 0.75f}, {0, 0, 1}, {0, 0.25f, 0.75f},
                    {0, -0.25f, 0.75f}, {0, 0, 1}});
    for (int unit = have_multitexture() ? 1 : 0; unit >= 0; --unit) {
        select_texture_unit(unit);
        if (textured[unit]) glEnable(GL_TEXTURE_2D);
    }
}

void draw_point_at(GraphicsDevice& device, float x, float y, float z, float size, int colour, bool lights_on)
{
    DebugScope scope(device, lights_on);
    begin_primitive(device, colour);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(clamp_size(size));
    glBegin(GL_POINTS);
    glVertex3f(x, y, z);
    glEnd();
    // Put back to 1 so later OpenGL points are not drawn at this size.
    glPointSize(1);
}

void draw_line_between(GraphicsDevice& device, float x1, float y1, float z1, float x2, float y2, float z2,
                       float width, int colour, bool lights_on)
{
    DebugScope scope(device, lights_on);
    begin_primitive(device, colour);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(clamp_size(width));
    glBegin(GL_LINES);
    glVertex3f(x1, y1, z1);
    glVertex3f(x2, y2, z2);
    glEnd();
    // Put back to 1 so later OpenGL lines are not drawn at this width.
    glLineWidth(1);
}
