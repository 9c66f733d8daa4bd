// The 3D scene: the table of loaded objects, the transform stack, camera and projection, the
// frustum planes, light and shading settings and the shader table. One object, made at start-up
// on the device and reached through engine.scene.
#pragma once

#include "gfx3d/drawing/camera.h"
#include "gfx3d/drawing/gpu_blending.h"
#include "gfx3d/drawing/lights.h"
#include "gfx3d/drawing/transform_stack.h"
#include "gfx3d/meshes/growable_array.h"
#include "gfx3d/meshes/mesh.h"

#include <cstdint>

class GraphicsDevice;

constexpr int32_t object_slot_count = 4096;
constexpr int32_t shader_slot_count = 255;

// Where and how an object was last drawn, so that picking finds it where the window shows it.
struct DrawnPlacement {
    bool valid = false;
    uint32_t frame_serial = 0;   // the scene's frame count at the draw
    float matrix[16];
    int32_t from = 0, to = 0;
    float time = 0;
    bool loop = false;
};

// One object identifier's place in the table.
struct ObjectSlot {
    bool loaded = false;
    bool multi_mesh = false;   // loaded from a scene container: each mesh binds its own textures
    GrowableArray<MeshObjectX> meshes{1, 1};
    GrowableArray<uint32_t> textures{1, 1};   // GL texture names the slot owns (containers only)
    DrawnPlacement last_drawn;
};

class Scene {
public:
    explicit Scene(GraphicsDevice* device);
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Releases the meshes' GL buffers and ramp textures and the slot's textures, then empties it.
    void EmptySlot(int32_t id);
    // Loads an object file (binary, text or container, by its content) from a resolved path into
    // the slot. False leaves the slot empty.
    bool LoadIntoSlot(const char* path, int32_t id);
    // A binary or text object already read into memory; path names the file in log lines. False
    // leaves the slot empty.
    bool LoadObjectBytes(const uint8_t* data, size_t size, const char* path, int32_t id);
    // Applies the cull mode (-1, 0, 1) and keeps it, for the shadow pass to restore.
    void SetCullMode(int32_t mode);

    GrowableArray<ObjectSlot> objects;   // object_slot_count slots, all present from construction
    int32_t shaders[shader_slot_count][3];   // program, vertex shader, fragment shader
    int32_t current_shader = -1;
    BlendPrograms blend_programs;        // the drawing code's own, apart from the table above
    bool shadow_pass = false;
    int8_t cull_mode = 0;                // -1, 0, 1 as applied by apply_cull_mode
    TransformStack transforms;           // 16 levels and the current depth
    float texture_offset[2] = {0, 0};
    bool sphere_mapping = false;
    GraphicsDevice* device;
    CameraState camera;                  // near, far, cone, eye, target, up, view matrix, frustum
    LightState lights;                   // light mask and the special light
    int32_t normal_mode = 2;             // 0 none, 1 per face, 2 smoothed
    int32_t hit_index = -1;              // first triangle vertex of the last collision test's hit
    uint32_t frame_serial = 0;           // frames presented, for picking what is on screen
};

// Called once per presented frame: objects drawn before the previous frame stop being pickable.
void count_presented_frame();

// The slot of a valid identifier, or null.
ObjectSlot* object_slot(int32_t id);
// The slot of an identifier a command was given (truncated); error 7 and null outside the table.
ObjectSlot* command_object_slot(double id);
