#include "gfx3d/object_commands.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/font.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/sprite_3d.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/drawing/draw_mesh.h"
#include "gfx3d/objects/object_writer.h"
#include "gfx3d/scene/scene.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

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
    // A program's own shader in use draws the object as it is; the blend program would replace it.
    if (scene.current_shader < 0) state.blend_programs = &scene.blend_programs;
    return state;
}

void draw_object(double id, int32_t from, int32_t to, float time, bool loop)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    ObjectSlot* slot = command_object_slot(id);
    if (slot == nullptr) return;
    BindTexture(*scene->device, engine.selected_texture_1, engine.selected_texture_2, engine.texture_variant != 0);
    if (!slot->loaded) return;
    DrawnPlacement& drawn = slot->last_drawn;
    drawn = {true, scene->frame_serial, {}, from, to, time, loop};
    std::memcpy(drawn.matrix, scene->transforms.compose(), sizeof drawn.matrix);
    draw_slot_meshes(slot->meshes, slot->multi_mesh, slot->textures, from, to, time, loop, scene_draw_state(*scene));
}

}  // namespace

// The object between two frames at time 0..1 of the way (wrapped into 0..1 when looping), with
// the selected textures. Identifiers outside 0..4095 fail with error 7; empty slots draw nothing.
void draw_animated_object(double id, double from_frame, double to_frame, double time, double loop)
{
    draw_object(id, truncate_to_int32(from_frame), truncate_to_int32(to_frame), float(time), loop != 0);
}

// One frame, unblended.
void draw_object_frame(double id, double frame)
{
    int32_t number = truncate_to_int32(frame);
    draw_object(id, number, number, 0, false);
}

// Text at a point of the scene in the current font.
void draw_text_3d(const StringValue& text, double x, double y, double z, double size)
{
    if (engine.scene == nullptr) return;
    DrawText3D(*engine.scene->device, engine.current_font, text.c_str(), float(x), float(y), float(z), float(size));
}

// A sprite standing on a point of the scene, facing the camera; culled as counter-clockwise
// front faces while it draws, then the program's cull mode applies again.
void draw_sprite_3d(double texture, double x, double y, double z, double scale)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return;
    scene->SetCullMode(-1);
    DrawSprite3D(*scene->device, truncate_to_int32(texture), float(x), float(y), float(z), float(scale));
    scene->SetCullMode(engine.global_cull_mode);
}

// The lowest identifier whose slot is empty, or -1.
int32_t find_free_object()
{
    if (engine.scene == nullptr) return -1;
    for (int32_t id = 0; id < engine.scene->objects.size(); ++id)
        if (!engine.scene->objects[id].loaded) return id;
    return -1;
}

int32_t count_object_triangles(double id)
{
    ObjectSlot* slot = command_object_slot(id);
    if (slot == nullptr) return 0;
    int32_t count = 0;
    for (const MeshObjectX& mesh : slot->meshes)
        if (!mesh.frames.empty()) count += mesh.frames[0].triangles.size() / 3;
    return count;
}

// Fills a 3 x 9 array: per corner x, y, z, u, v, colour, normal x, y, z of the triangle (counted
// across the object's meshes) in the given frame. Error 9 when the object has no such triangle.
void get_triangle(double id, double frame, double triangle, DoubleArray& corners)
{
    corners.redimension(3, 9);
    ObjectSlot* slot = command_object_slot(id);
    if (slot == nullptr) return;
    int32_t frame_index = truncate_to_int32(frame);
    int32_t wanted = truncate_to_int32(triangle);
    if (frame_index < 0 || wanted < 0) {
        set_last_error(error_out_of_bounds);
        return;
    }
    for (const MeshObjectX& mesh : slot->meshes) {
        if (frame_index >= mesh.frames.size()) continue;
        const GrowableArray<MeshVertex>& triangles = mesh.frames[frame_index].triangles;
        int32_t count = triangles.size() / 3;
        if (wanted >= count) {
            wanted -= count;
            continue;
        }
        for (int32_t r = 0; r < 3; ++r) {
            const MeshVertex& v = triangles[wanted * 3 + r];
            const double fields[9] = {v.x, v.y, v.z, v.u, v.v, double(v.colour), v.nx, v.ny, v.nz};
            for (int32_t k = 0; k < 9; ++k) corners.element(r, k) = fields[k];
        }
        return;
    }
    set_last_error(error_out_of_bounds);
}

// Loads an object file (binary, "DDDA" text or ";DDW" container) found through the resolver; a
// name that resolves nowhere changes nothing, a failed load leaves the slot empty. Identifiers
// outside 0..4095 fail with error 7.
void load_object(const StringValue& file, double id)
{
    if (command_object_slot(id) == nullptr) return;
    std::string resolved;
    if (!main_resolver().resolve(file.c_str(), resolved, true)) return;
    engine.scene->LoadIntoSlot(resolved.c_str(), truncate_to_int32(id));
}

// Writes the object's first mesh as a version 2.0 binary object. False for an empty slot, a
// memory file name or a file that cannot be written.
bool save_object(const StringValue& file, double id)
{
    ObjectSlot* slot = command_object_slot(id);
    if (slot == nullptr || slot->meshes.empty()) return false;
    if (std::string(file.c_str()).rfind("mem://", 0) == 0) return false;
    std::vector<uint8_t> bytes = write_binary_object(slot->meshes[0]);
    if (bytes.empty()) return false;  // more colours than the file can name: refused, nothing written
    FileStream stream;
    return stream.open_write(file.c_str()) && stream.write(bytes.data(), int32_t(bytes.size()));
}
