/*
 * Passes the language's debug-drawing commands to the scene's graphics device. Each command does
 * nothing while no scene exists, narrows its doubles to float and its colour to a 32-bit integer,
 * and passes whether scene lighting is on so the drawing can switch it off around itself.
 */
#include "gfx3d/debug_draw_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx3d/drawing/debug_draw.h"
#include "gfx3d/scene/scene.h"

namespace {

// True only when a scene exists and at least one bit of its light mask is set.
bool lights_on()
{
    return engine.scene != nullptr && engine.scene->lights.mask != 0;
}

}  // namespace

// Red, green and blue arrows 20 units long at a point of the scene.
void draw_axes(double x, double y, double z)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    draw_axes_at(*scene->device, scene->camera.view_matrix, float(x), float(y), float(z), lights_on());
}

// Size and width in pixels, clamped to 1..512.
void draw_point_3d(double x, double y, double z, double size, double colour)
{
    if (engine.scene == nullptr) return;
    draw_point_at(*engine.scene->device, float(x), float(y), float(z), float(size), truncate_to_int32(colour),
                  lights_on());
}

void draw_line_3d(double x1, double y1, double z1, double x2, double y2, double z2, double width, double colour)
{
    if (engine.scene == nullptr) return;
    draw_line_between(*engine.scene->device, float(x1), float(y1), float(z1), float(x2), float(y2), float(z2),
                      float(width), truncate_to_int32(colour), lights_on());
}
