// ";DDW" scene containers: a settings text (INI form) naming texture images and object files,
// each relative to the container's folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ContainerMesh {
    std::string file;        // empty when the container names none for this number
    int32_t texture_a = 0;   // index into the container's textures, -1 for none
    int32_t texture_b = 0;
};

struct ContainerListing {
    std::vector<std::string> textures;   // index i - 1 holds key "i"; empty when not named
    std::vector<ContainerMesh> meshes;
};

// Reads the settings text: section "textures" (key "count", keys "1".."count") and section
// "objects" (key "count", keys "i", "ita", "itb"). A count beyond the number of lines its section
// holds is cut to it, so a hostile count cannot claim unbounded memory. Names come back relative
// to the container's folder (path up to its last "/" or "\").
ContainerListing read_container_listing(const uint8_t* data, size_t size, const char* path);

struct ImageBuffer;
class MeshObjectX;
// A texture the listing names, read through the resolver and decoded (BMP, else PNG) with the
// colour key made transparent. False when it names none or its file is missing or no image.
bool read_container_texture(const std::string& name, int32_t colour_key, ImageBuffer& image);
// An object the listing names, read through the resolver (binary or text by its content) with the
// entry's texture indexes, triangles and bounds. False when it names none or its file is
// missing or unreadable.
bool read_container_mesh(const ContainerMesh& entry, MeshObjectX& mesh);

class Scene;
struct ObjectSlot;
// Reads a container held in memory into an empty slot: its textures (decoded and uploaded now)
// and its meshes, each loaded from its own file through the resolver.
bool load_scene_container(Scene& scene, ObjectSlot& slot, const uint8_t* data, size_t size, const char* path);
