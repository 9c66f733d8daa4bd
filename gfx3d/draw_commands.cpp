/*
 * Carries the language's 3D commands for objects, lights, fog and debug shapes into the drawing
 * code. Every command returns at once while no scene exists, then truncates its numbers to 32-bit
 * integers or narrows them to float. Object draws collect the scene's and engine's current
 * settings into a MeshDrawState for draw_slot_meshes. Light commands hand the scene's lights,
 * shadow pass, device and cull mode to apply_light.
 */
#include "gfx3d/draw_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/debug_draw.h"
#include "gfx3d/draw_mesh.h"
#include "gfx3d/lights.h"
#include "gfx3d/scene.h"

namespace {

// Built anew for every draw, so the mesh code sees the texture offset, sphere mapping, normal and
// cull modes and selected textures as they are at that moment.
MeshDrawState scene_draw_state(Scene& scene)
{
    MeshDrawState state{scene.transforms, scene.camera, scene.lights, *scene.device};
    state.texture_offset[0] = scene.texture_offset[0];
    state.texture_offset[1] = scene.texture_offset[1];
    state.sphere_mapping = scene.sphere_mapping;
    state.normal_mode = scene.normal_mode;
    state.cull_mode = scene.cull_mode;
    state.texture1 = engine.selected_texture_1;
    state.texture2 = engine.selected_texture_2;
    state.variant = engine.texture_variant;
    return state;
}

void draw_object(double id, int32_t from, int32_t to, float time, bool loop)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    ObjectSlot* slot = command_object_slot(id);
    // A null slot ends the draw before any texture is bound.
    if (slot == nullptr) return;
    // Bound before the loaded check, so an empty slot still leaves the selected textures bound.
    BindTexture(*scene->device, engine.selected_texture_1, engine.selected_texture_2, engine.texture_variant != 0);
    if (!slot->loaded) return;
    draw_slot_meshes(slot->meshes, slot->multi_mesh, slot->textures, from, to, time, loop, scene_draw_state(*scene));
}

bool lights_on()
{
    return engine.scene != nullptr && engine.scene->lights.mask != 0;
}

void light_command(Scene& scene, int32_t id, int32_t colour, const float position[3], const float direction[3],
                   float cutoff, bool debug)
{
    apply_light({scene.lights, scene.shadow_pass, *scene.device, scene.cull_mode}, id, colour, position, direction,
                cutoff, debug);
}

}  // namespace

void draw_animated_object(double id, double from_frame, double to_frame, double time, double loop)
{
    draw_object(id, truncate_to_int32(from_frame), truncate_to_int32(to_frame), float(time), loop != 0);
}

void draw_object_frame(double id, double frame)
{
    // Both ends equal, time 0 and no loop: choose_frames gives a = b = number with weight 0, so
    // frame 5 shows frame 5 unblended, clamped to the slot's frames.
    int32_t number = truncate_to_int32(frame);
    draw_object(id, number, number, 0, false);
}

void set_light(double id, double colour, double x, double y, double z, double dx, double dy, double dz,
               double cutoff)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    const float position[3] = {float(x), float(y), float(z)};
    const float direction[3] = {float(dx), float(dy), float(dz)};
    // The light itself is drawn only while the engine's debug mode is non-zero.
    light_command(*scene, truncate_to_int32(id), truncate_to_int32(colour), position, direction, float(cutoff),
                  engine.debug_mode != 0);
}

void set_camera_light(double id, double colour)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    const float* eye = scene->camera.eye;
    // The negated eye points from the eye toward the world origin, e.g. eye (0, 10, -50) gives (0,
    // -10, 50). Cutoff 180 makes the light directional.
    const float toward_origin[3] = {-eye[0], -eye[1], -eye[2]};
    light_command(*scene, truncate_to_int32(id), truncate_to_int32(colour), eye, toward_origin, 180, false);
}

void set_fog(double colour, double mode, double start, double end)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    // The camera's clip distances go along for linear fog whose start and end are both 0.
    apply_fog(truncate_to_int32(colour), truncate_to_int32(mode), float(start), float(end), scene->camera.near_clip,
              scene->camera.far_clip);
}

void draw_axes(double x, double y, double z)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    draw_axes_at(*scene->device, scene->camera.view_matrix, float(x), float(y), float(z), lights_on());
}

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
