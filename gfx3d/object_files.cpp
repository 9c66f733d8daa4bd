// Object files through the resolver and file streams: loading by name into a slot, saving a
// slot's first mesh.
#include "gfx3d/object_files.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "gfx3d/object_writer.h"
#include "gfx3d/scene.h"
#include "gfx3d/scene_container.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The first four bytes that mark a scene container file; any other file goes to the object
// readers.
constexpr char container_signature[4] = {';', 'D', 'D', 'W'};

}  // namespace

bool Scene::LoadIntoSlot(const char* path, int32_t id)
{
    // Identifiers outside the slot list are rejected before anything is emptied, so a bad id
    // leaves every slot untouched.
    if (id < 0 || id >= objects.size()) return false;
    // The slot is emptied before the file is read, so an unreadable file still leaves it empty.
    EmptySlot(id);
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, bytes)) return false;
    if (bytes.size() >= sizeof container_signature &&
        std::memcmp(bytes.data(), container_signature, sizeof container_signature) == 0) {
        if (load_scene_container(*this, objects[id], bytes.data(), bytes.size(), path)) return true;
        // Emptied again so that a failed container load leaves the slot empty, as the other
        // failures do.
        EmptySlot(id);
        return false;
    }
    return LoadObjectBytes(bytes.data(), bytes.size(), path, id);
}

void load_object(const StringValue& file, double id)
{
    // A bad identifier returns here, before the name is resolved.
    if (command_object_slot(id) == nullptr) return;
    std::string resolved;
    if (!main_resolver().resolve(file.c_str(), resolved, true)) return;
    engine.scene->LoadIntoSlot(resolved.c_str(), truncate_to_int32(id));
}

bool save_object(const StringValue& file, double id)
{
    ObjectSlot* slot = command_object_slot(id);
    if (slot == nullptr || slot->meshes.empty()) return false;
    if (std::string(file.c_str()).rfind("mem://", 0) == 0) return false;
    std::vector<uint8_t> bytes = write_binary_object(slot->meshes[0]);
    FileStream stream;
    // False when the file cannot be opened or the write fails.
    return stream.open_write(file.c_str()) && stream.write(bytes.data(), int32_t(bytes.size()));
}
