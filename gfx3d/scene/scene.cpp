/*
 * Keeps the scene's table of object slots: it loads a file into a slot by its content, either as
 * one binary or text object or as a ";DDW" container of many meshes, and it empties a slot along
 * with the GL names that slot owns. Every load empties the slot first and empties it again when
 * the load reports failure. GL deletions run only while the device still has a context, but memory
 * is released either way. The scene is reached through engine.scene, and the slot look-ups and the
 * shadow hook both depend on it.
 */
#include "gfx3d/scene/scene.h"

#include "files/file_stream.h"
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/error_log.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "foundation/system_commands.h"
#include "gfx2d/drawing_2d.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/drawing/shadows.h"
#include "gfx3d/drawing/vertex_buffers.h"
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/scene/scene_container.h"
#include "gfx3d/shader_use.h"

#include <GL/gl.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// Compared against a file's first four bytes: a match sends the file to the container reader, and
// anything else goes to the object reader.
constexpr char container_signature[4] = {';', 'D', 'D', 'W'};

// GL names die with the device's context; once the device is gone there is nothing to delete.
bool gl_available(const GraphicsDevice* device)
{
    return device != nullptr && device->context != nullptr;
}

}  // namespace

ObjectSlot* object_slot(int32_t id)
{
    // Bounds-checks against the table size and gives null when no scene exists, so callers need
    // only test the pointer.
    if (engine.scene == nullptr || id < 0 || id >= engine.scene->objects.size()) return nullptr;
    return &engine.scene->objects[id];
}

Scene::Scene(GraphicsDevice* owner) : device(owner)
{
    objects.resize(object_slot_count);
    // Zero in a shader entry means no GL object, and the shader code tests for that before
    // deleting.
    std::memset(shaders, 0, sizeof shaders);
    transforms.reset();
    // The hook goes through engine.scene rather than this object, and it restores the cull mode
    // kept by SetCullMode once the shadow pass closes.
    leave_shadow_mode_hook = [] {
        if (engine.scene != nullptr)
            close_shadow_pass(engine.scene->shadow_pass, *engine.scene->device, engine.scene->cull_mode);
    };
}

Scene::~Scene()
{
    // Cleared first so that the hook cannot reach this scene while it is being torn down.
    leave_shadow_mode_hook = nullptr;
    if (gl_available(device)) release_blend_programs(blend_programs);
    // Slots are emptied even without a context, so mesh and texture memory is always freed.
    for (int32_t id = 0; id < objects.size(); ++id) EmptySlot(id);
    if (gl_available(device)) delete_all_shaders(*this);
}

void count_presented_frame()
{
    if (engine.scene != nullptr) ++engine.scene->frame_serial;
}

ObjectSlot* command_object_slot(double id)
{
    ObjectSlot* slot = object_slot(truncate_to_int32(id));
    // Sets the last error when the identifier falls outside the table; for example, 4096.7
    // truncates to 4096, one past the last slot.
    if (slot == nullptr) set_last_error(error_out_of_memory);
    return slot;
}

void Scene::EmptySlot(int32_t id)
{
    if (id < 0 || id >= objects.size()) return;
    ObjectSlot& slot = objects[id];
    if (gl_available(device))
        for (MeshObjectX& mesh : slot.meshes) release_mesh_gl(mesh);
    slot.meshes.release();
    if (gl_available(device) && !slot.textures.empty())
        glDeleteTextures(GLsizei(slot.textures.size()), slot.textures.data());
    slot.textures.release();
    slot.loaded = false;
    slot.multi_mesh = false;
    // Stops picking from finding an emptied object at its old place.
    slot.last_drawn.valid = false;
    // Growth steps go back to one element at a time, as in a newly made slot.
    slot.meshes.set_growth(1, 1);
    slot.textures.set_growth(1, 1);
}

bool Scene::LoadObjectBytes(const uint8_t* data, size_t size, const char* path, int32_t id)
{
    if (id < 0 || id >= objects.size()) return false;
    EmptySlot(id);
    ObjectSlot& slot = objects[id];
    try {
        // Exactly one mesh; only containers fill several.
        slot.meshes.resize(1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    MeshObjectX& mesh = slot.meshes[0];
    // A mesh with no frame, or with an empty first frame, counts as a failed read.
    if (!read_object_mesh(mesh, data, size, path) || mesh.frames.empty() || mesh.frames[0].source.empty()) {
        EmptySlot(id);
        return false;
    }
    try {
        mesh.build_drawable();
        compute_bounds(mesh);
    } catch (const std::bad_alloc&) {
        // Only allocation failures during building are logged, with the path on a line of its own.
        append_log_line("# malloc error");
        append_log_line(path);
        EmptySlot(id);
        return false;
    }
    slot.loaded = true;
    slot.multi_mesh = false;
    return true;
}

bool Scene::LoadIntoSlot(const char* path, int32_t id)
{
    if (id < 0 || id >= objects.size()) return false;
    // Emptied before reading, so a missing file also leaves the slot empty.
    EmptySlot(id);
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes)) return false;
    // A file shorter than the signature cannot carry it and goes to the object reader.
    if (bytes.size() >= sizeof container_signature &&
        std::memcmp(bytes.data(), container_signature, sizeof container_signature) == 0) {
        if (load_scene_container(*this, objects[id], bytes.data(), bytes.size(), path)) return true;
        EmptySlot(id);
        return false;
    }
    return LoadObjectBytes(bytes.data(), bytes.size(), path, id);
}

void Scene::SetCullMode(int32_t mode)
{
    // Kept narrowed so that the shadow pass can restore it afterwards.
    cull_mode = int8_t(mode);
    apply_cull_mode(mode);
}
