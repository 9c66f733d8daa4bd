#include "gfx3d/object_building_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx3d/drawing/vertex_buffers.h"
#include "gfx3d/scene/scene.h"

namespace {

// The identifier being built, or -1.
int32_t object_under_construction = -1;

// Frame 0 of the object being built, or null when nothing is being built (or the slot was
// emptied or reloaded meanwhile).
MeshFrame* frame_under_construction()
{
    ObjectSlot* slot = object_slot(object_under_construction);
    if (slot == nullptr || slot->meshes.empty() || slot->meshes[0].frames.empty()) return nullptr;
    return &slot->meshes[0].frames[0];
}

void append_marker(uint32_t code)
{
    MeshFrame* frame = frame_under_construction();
    if (frame == nullptr) return;
    MeshVertex marker{};
    set_vertex_colour(marker, code);
    frame->source.append(marker);
}

}  // namespace

// Normal generation for objects built by command: the integer part modulo 3 (0 none, 1 per face,
// 2 smoothed; a negative mode acts as 0).
void set_normal_mode(double mode)
{
    if (engine.scene == nullptr) return;
    engine.scene->normal_mode = truncate_to_int32(mode) % 3;
}

// Building a one-frame object by commands: vertices (v is stored negated, as text objects
// store it), strip markers, and the end that makes it drawable with normals by the normal mode.
void begin_object(double id)
{
    object_under_construction = -1;
    ObjectSlot* slot = command_object_slot(id);
    if (slot == nullptr) return;
    int32_t slot_id = truncate_to_int32(id);
    engine.scene->EmptySlot(slot_id);
    slot->meshes.resize(1);
    slot->meshes[0].frames.append(MeshFrame());
    object_under_construction = slot_id;
}

void add_object_vertex(double x, double y, double z, double u, double v, double colour)
{
    MeshFrame* frame = frame_under_construction();
    if (frame == nullptr) return;
    MeshVertex vertex{};
    vertex.x = float(x);
    vertex.y = float(y);
    vertex.z = float(z);
    vertex.u = float(u);
    vertex.v = -float(v);
    set_vertex_colour(vertex, uint32_t(truncate_to_int32(colour)));
    frame->source.append(vertex);
}

void new_object_strip()
{
    append_marker(marker_strip);
}

void end_object()
{
    ObjectSlot* slot = object_slot(object_under_construction);
    object_under_construction = -1;
    if (slot == nullptr || slot->meshes.empty()) return;
    slot->multi_mesh = false;
    MeshObjectX& mesh = slot->meshes[0];
    if (mesh.frames.empty() || mesh.frames[0].source.size() < 3) {
        release_mesh_gl(mesh);
        slot->loaded = false;
        return;
    }
    slot->loaded = true;
    rebuild_colour_table(mesh);
    int32_t mode = engine.scene->normal_mode;
    if (mode == 1 || mode == 2) generate_normals_and_tangents(mesh, true, mode == 2, false);
    mesh.build_drawable();
    compute_bounds(mesh);
}
