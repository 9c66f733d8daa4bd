/*
 * Implements the language's 3D commands as thin calls on engine.scene: the transform stack,
 * texture selection, object slots and their triangles, and the shading ramp. Most commands do
 * nothing when no scene exists. Texture variant and reset write engine state directly and need no
 * scene.
 */
#include "gfx3d/scene_commands.h"

#include "foundation/engine_state.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "gfx3d/scene.h"
#include "gfx3d/shading_values.h"

#include <GL/gl.h>

namespace {

TransformStack* transforms()
{
    // Null when no scene exists, which makes each transform command below a silent no-op.
    return engine.scene != nullptr ? &engine.scene->transforms : nullptr;
}

}  // namespace

void set_normal_mode(double mode)
{
    if (engine.scene == nullptr) return;
    // For example, 5.9 truncates to 5 and becomes mode 2.
    engine.scene->normal_mode = truncate_to_int32(mode) % 3;
}

void set_translation(double x, double y, double z)
{
    if (TransformStack* stack = transforms()) stack->set_translation(float(x), float(y), float(z));
}

void set_scaling(double x, double y, double z)
{
    if (TransformStack* stack = transforms()) stack->set_scaling(float(x), float(y), float(z));
}

void add_rotation(double angle, double x, double y, double z)
{
    if (TransformStack* stack = transforms()) stack->add_rotation(float(angle), float(x), float(y), float(z));
}

void multiply_matrix(const DoubleArray& matrix)
{
    TransformStack* stack = transforms();
    // Anything other than a one-dimensional array of exactly 16 elements is ignored without an
    // error.
    if (stack == nullptr || matrix.dimensions() != 1 || matrix.size(0) != 16) return;
    float elements[16];
    // The elements are narrowed to float in array order.
    for (int32_t i = 0; i < 16; ++i) elements[i] = float(matrix.element(i));
    stack->add_matrix(elements);
}

void push_transform()
{
    if (TransformStack* stack = transforms()) stack->push();
}

void pop_transform()
{
    if (TransformStack* stack = transforms()) stack->pop();
}

void set_texture_variant(double flag)
{
    engine.texture_variant = truncate_to_int32(flag);
}

void reset_texture()
{
    engine.selected_texture_1 = engine.selected_texture_2 = -1;
    engine.texture_variant = 0;
}

void set_texture_offset(double du, double dv)
{
    if (engine.scene == nullptr) return;
    engine.scene->texture_offset[0] = float(du);
    engine.scene->texture_offset[1] = float(dv);
}

void set_sphere_mapping(double on)
{
    if (engine.scene != nullptr) engine.scene->sphere_mapping = on != 0;
}

int32_t find_free_object()
{
    if (engine.scene == nullptr) return -1;
    // A linear scan from 0, so the lowest empty identifier wins.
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

void get_triangle(double id, double frame, double triangle, DoubleArray& corners)
{
    // Sized first, so the caller gets a 3 x 9 array even when an error follows.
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
        // A mesh lacking this frame is skipped without using up any of the triangle index.
        if (frame_index >= mesh.frames.size()) continue;
        const GrowableArray<MeshVertex>& triangles = mesh.frames[frame_index].triangles;
        int32_t count = triangles.size() / 3;
        // The index runs across meshes: with meshes of 4 and 6 triangles, triangle 5 skips the
        // first mesh (leaving 1) and returns triangle 1 of the second.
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

void set_shading_ramp(const DoubleArray& ramp)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < ramp.count(); ++i) {
        // Intensities scale to bytes by truncation; for example, 0.5 gives 127.
        bytes.push_back(uint8_t(truncate_to_int32(ramp.data()[i] * 255)));
    }
    // Existing ramp textures are dropped only when the new ramp is accepted and a scene exists.
    if (!set_shading_ramp_bytes(bytes.data(), int32_t(bytes.size())) || engine.scene == nullptr) return;
    // Every mesh builds its ramp texture again from the new ramp at its next cel-shaded draw.
    for (ObjectSlot& slot : engine.scene->objects)
        for (MeshObjectX& mesh : slot.meshes)
            if (mesh.ramp_texture != 0) {
                glDeleteTextures(1, &mesh.ramp_texture);
                // The loop above tests for zero, so resetting the name stops it from being deleted
                // twice.
                mesh.ramp_texture = 0;
            }
}
