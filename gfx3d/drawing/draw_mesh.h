// Drawing an object at a point of its animation: frame choice, frustum culling, blending into the
// working vertices, upload, textures, the special shading modes and one triangle draw per mesh.
#pragma once

#include "gfx3d/drawing/camera.h"
#include "gfx3d/drawing/gpu_blending.h"
#include "gfx3d/drawing/lights.h"
#include "gfx3d/drawing/transform_stack.h"
#include "gfx3d/meshes/mesh.h"

#include <cstdint>

class GraphicsDevice;

// What a draw reads from the scene and the device.
struct MeshDrawState {
    TransformStack& transforms;      // the current level places the object
    const CameraState& camera;       // frustum, eye and cone for outlines
    const LightState& lights;
    GraphicsDevice& device;          // global alpha, texture records and binding, BGRA capability
    float texture_offset[2] = {0, 0};
    bool sphere_mapping = false;
    int32_t normal_mode = 2;         // 2: bump mapping smooths its generated normals
    int32_t cull_mode = 0;           // -1, 0, 1; the cel outline draws the other side
    int32_t texture1 = -1;           // selected texture identifiers, -1 none
    int32_t texture2 = -1;
    int32_t variant = 0;             // non-zero picks a slot's mipmapped name
    BlendPrograms* blend_programs = nullptr;  // null: blending always on the CPU
};

// One mesh at time 0..1 between two frames (see choose_frames). names: the owning slot's texture
// names, which texture1 and texture2 then index (scene containers); null for the device's slots.
void draw_mesh(MeshObjectX& mesh, int32_t from, int32_t to, float time, bool loop, const MeshDrawState& state,
               const GrowableArray<uint32_t>* names);

// A slot's meshes: a plain object draws its one mesh with the selected textures, a scene container
// every mesh with its own two textures from the slot's names.
void draw_slot_meshes(GrowableArray<MeshObjectX>& meshes, bool multi_mesh, const GrowableArray<uint32_t>& names,
                      int32_t from, int32_t to, float time, bool loop, MeshDrawState state);
