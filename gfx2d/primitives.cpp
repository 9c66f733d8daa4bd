#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_store.h"
#include "foundation/number_text.h"

#include <GL/gl.h>

namespace {

// Untextured drawing in the colour, shifted by 3/8 pixel so integer coordinates land on pixel
// centres. False when there is no device.
bool begin_primitive(int32_t colour)
{
    GraphicsDevice* device = engine.device;
    if (device == nullptr) return false;
    flush_sprite_batch();
    glDisable(GL_ALPHA_TEST);
    glColor4ub(static_cast<GLubyte>(colour), static_cast<GLubyte>(colour >> 8), static_cast<GLubyte>(colour >> 16),
               colour_alpha(*device, colour));
    BindTexture(*device, -1, -1, false);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.375f, 0.375f, 0);
    return true;
}

void end_primitive()
{
    glPopMatrix();
    glColor4f(1, 1, 1, engine.device->current_alpha);
    restore_alpha_test();
}

void point(int32_t x, int32_t y)
{
    glBegin(GL_POINTS);
    glVertex2i(x, y);
    glEnd();
}

// The first and one-past-the-last pixel of a span; a negative size runs back from start + 1.
void span(int64_t start, int64_t size, double& from, double& to)
{
    from = static_cast<double>(size >= 0 ? start : start + size + 1);
    to = static_cast<double>(size >= 0 ? start + size : start + 1);
}

} // namespace

void set_pixel(double x, double y, double colour)
{
    if (!begin_primitive(truncate_to_int32(colour))) return;
    point(truncate_to_int32(x), truncate_to_int32(y));
    end_primitive();
}

void draw_line(double x1, double y1, double x2, double y2, double colour)
{
    if (!begin_primitive(truncate_to_int32(colour))) return;
    glBegin(GL_LINES);
    glVertex2i(truncate_to_int32(x1), truncate_to_int32(y1));
    glVertex2i(truncate_to_int32(x2), truncate_to_int32(y2));
    glEnd();
    // Lines leave out their last pixel; the point sets it.
    point(truncate_to_int32(x2), truncate_to_int32(y2));
    end_primitive();
}

void draw_rectangle(double x, double y, double width, double height, double colour)
{
    if (!begin_primitive(truncate_to_int32(colour))) return;
    double left, right, top, bottom;
    span(truncate_to_int32(x), truncate_to_int32(width), left, right);
    span(truncate_to_int32(y), truncate_to_int32(height), top, bottom);
    glBegin(GL_QUADS);
    glVertex2d(left, top);
    glVertex2d(right, top);
    glVertex2d(right, bottom);
    glVertex2d(left, bottom);
    glEnd();
    end_primitive();
}
