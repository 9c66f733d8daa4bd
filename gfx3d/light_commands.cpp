#include "gfx3d/light_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx3d/drawing/lights.h"
#include "gfx3d/scene/scene.h"

namespace {

void light_command(Scene& scene, int32_t id, int32_t colour, const float position[3], const float direction[3],
                   float cutoff, bool debug)
{
    apply_light({scene.lights, scene.shadow_pass, *scene.device, scene.cull_mode}, id, colour, position, direction,
                cutoff, debug);
}

}  // namespace

// id 0..7 (taken & 7) a GL light: cutoff 0 off, 180 directional along (dx, dy, dz), above 90 a
// point light at (x, y, z), else a spot light; position and direction all 0 a headlight.
// Negative ids choose a special mode for the following draws: -1 bump mapping, -3 stencil
// shadows, others cel shading; cutoff 0 ends it. In debug mode the light is drawn.
void set_light(double id, double colour, double x, double y, double z, double dx, double dy, double dz,
               double cutoff)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    const float position[3] = {float(x), float(y), float(z)};
    const float direction[3] = {float(dx), float(dy), float(dz)};
    light_command(*scene, truncate_to_int32(id), truncate_to_int32(colour), position, direction, float(cutoff),
                  engine.debug_mode != 0);
}

// A directional light from the camera's side toward the origin.
void set_camera_light(double id, double colour)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    const float* eye = scene->camera.eye;
    const float toward_origin[3] = {-eye[0], -eye[1], -eye[2]};
    light_command(*scene, truncate_to_int32(id), truncate_to_int32(colour), eye, toward_origin, 180, false);
}

// colour -1 ends fog; mode 0 linear from start to end (both 0: the view's near and far), else
// exponential with density start.
void set_fog(double colour, double mode, double start, double end)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    apply_fog(truncate_to_int32(colour), truncate_to_int32(mode), float(start), float(end), scene->camera.near_clip,
              scene->camera.far_clip);
}

