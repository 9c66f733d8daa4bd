#include "gfx3d/view_commands.h"

#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/drawing/camera.h"
#include "gfx3d/drawing/shadows.h"
#include "gfx3d/scene/scene.h"
#include "gfx3d/shader_use.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

void end_shadow_pass(Scene& scene)
{
    close_shadow_pass(scene.shadow_pass, *scene.device, scene.cull_mode);
}

// Values that would leave no projection at all (GL refuses a near plane at or behind the eye, a
// far plane not beyond it and a zero-sized box) are moved to the nearest that gives one: the near
// distance is at least 0.001, a far distance not beyond it becomes 1000 times the near one, and
// the field of view is at least 1 and at most 179 degrees either way (0 and less still choose the
// orthographic view, so 0 means -1). What is not a finite number counts as out of range.
void clamp_view(float& near_clip, float& far_clip, float& field_of_view)
{
    constexpr float smallest_near = 0.001f;
    if (!std::isfinite(near_clip) || near_clip < smallest_near) near_clip = smallest_near;
    if (!std::isfinite(far_clip) || far_clip <= near_clip) far_clip = near_clip * 1000;
    if (!std::isfinite(field_of_view)) field_of_view = 0;
    float angle = std::clamp(std::fabs(field_of_view), 1.0f, 179.0f);
    field_of_view = field_of_view > 0 ? angle : -angle;
}

// The camera from the stored eye, target and up; the transform stack starts empty under it.
void apply_scene_camera(Scene& scene)
{
    apply_camera(scene.camera);
    scene.transforms.reset();
}

}  // namespace

// Ends a shadow pass, clears depth, sets projection and render state and resets the camera,
// culling, lights, textures and the transform stack for a new frame.
void setup_3d_view(double near_distance, double far_distance, double field_of_view)
{
    flush_sprite_batch();
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    GraphicsDevice& device = *scene->device;
    CameraState& camera = scene->camera;
    end_shadow_pass(*scene);
    glClear(GL_DEPTH_BUFFER_BIT);
    device.clear_depth_once = 1;
    end_shadow_pass(*scene);

    float near_clip = float(near_distance), far_clip = float(far_distance), fov = float(field_of_view);
    clamp_view(near_clip, far_clip, fov);
    camera.near_clip = near_clip;
    camera.far_clip = far_clip;
    camera.view_cone_tangent = std::tan(std::min(fov + 5.0f, 89.0f) * 3.1415927f / 180.0f);
    camera.up[0] = 0;
    camera.up[1] = 1;
    camera.up[2] = 0;
    apply_projection(camera, device, near_clip, far_clip, fov);

    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.05f);
    glColor4f(1, 1, 1, device.current_alpha);
    for (GLenum capability : {GL_FOG, GL_LINE_SMOOTH, GL_POINT_SMOOTH, GL_POLYGON_SMOOTH, GL_POLYGON_OFFSET_POINT,
                              GL_AUTO_NORMAL, GL_STENCIL_TEST, GL_NORMALIZE, GL_LIGHTING})
        glDisable(capability);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_FOG_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DITHER);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);

    scene->sphere_mapping = false;
    scene->lights.special = false;
    scene->transforms.reset();
    scene->SetCullMode(0);
    scene->texture_offset[0] = scene->texture_offset[1] = 0;
    BindTexture(device, -1, -1, false);

    camera.eye[0] = camera.eye[1] = camera.eye[2] = 0;
    camera.target[0] = camera.target[1] = 0;
    camera.target[2] = -1;
    apply_scene_camera(*scene);

    engine.global_cull_mode = 0;
    scene->SetCullMode(0);
    scene->lights.mask = 0;
    scene->lights.special = false;
    engine.selected_texture_1 = engine.selected_texture_2 = -1;
    BindTexture(device, -1, -1, engine.texture_variant != 0);
    if (scene->current_shader >= 0) {
        set_shader_integer_uniform("TextureID1", 0);
        set_shader_integer_uniform("TextureID2", 1);
    }
}

// Ends a shadow pass and returns to the device's 2D projection.
void leave_3d_view()
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    end_shadow_pass(*scene);
    scene->device->Setup2D(0, 0, 0, 0);
}

void clear_depth()
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    end_shadow_pass(*scene);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void set_camera(double eye_x, double eye_y, double eye_z, double target_x, double target_y, double target_z)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    CameraState& camera = scene->camera;
    camera.eye[0] = float(eye_x);
    camera.eye[1] = float(eye_y);
    camera.eye[2] = float(eye_z);
    camera.target[0] = float(target_x);
    camera.target[1] = float(target_y);
    camera.target[2] = float(target_z);
    apply_scene_camera(*scene);
}

// Used by the next set_camera; every view set-up puts it back to (0, 1, 0).
void set_camera_up(double x, double y, double z)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    scene->camera.up[0] = float(x);
    scene->camera.up[1] = float(y);
    scene->camera.up[2] = float(z);
}

// -1, 0 or 1 by the sign: culling off, or back faces culled with clockwise (1) or
// counter-clockwise (-1) front faces.
void set_cull_mode(double mode)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    int32_t sign = mode > 0 ? 1 : (mode < 0 ? -1 : 0);
    engine.global_cull_mode = sign;
    scene->SetCullMode(sign);
}

// Window pixels (y down) and depth 0..1 of a scene point under the current matrices and
// viewport; false (outputs untouched) when it projects to w = 0.
bool project_to_screen(double x, double y, double z, double& screen_x, double& screen_y, double& screen_z)
{
    float sx, sy, sz;
    if (!project_point(float(x), float(y), float(z), sx, sy, sz)) return false;
    screen_x = sx;
    screen_y = sy;
    screen_z = sz;
    return true;
}

// The scene point under a window pixel at depth 0..1; false when the matrices have no inverse.
bool unproject_from_screen(double screen_x, double screen_y, double screen_z, double& x, double& y, double& z)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return false;
    float px, py, pz;
    if (!unproject_point(float(screen_x), float(screen_y), float(screen_z), scene->device->height, px, py, pz))
        return false;
    x = px;
    y = py;
    z = pz;
    return true;
}

