// ";DDW" scene containers on arbitrary bytes, with the files they name: the input is the settings
// text, then each member file after a line "@@@@", written as "1", "2", ... beside the container.
// Everything a container loads is read as loading reads it (textures decoded, objects read and
// made drawable) short of the upload to the graphics device. Texture indexes must name one of the
// listing's textures or none, and a decoded texture must hold all its pixels; the sanitizers
// watch the rest.
#include "gfx2d/image_buffer.h"
#include "gfx3d/meshes/mesh.h"
#include "gfx3d/scene/scene_container.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view member_mark = "\n@@@@\n";
constexpr int max_members = 8;

// The folder the members are written into, made once in the run's temporary directory.
const std::string& member_folder()
{
    static const std::string folder = [] {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary != nullptr ? temporary : "/tmp") + "/container_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern + "/";
    }();
    return folder;
}

// Writes the members after the settings text and removes those a longer input left; returns the
// settings text.
std::string_view write_members(std::string_view input)
{
    size_t cut = input.find(member_mark);
    std::string_view settings = input.substr(0, cut);
    for (int number = 1; number <= max_members; ++number) {
        std::string name = member_folder() + std::to_string(number);
        if (cut == std::string_view::npos) {
            unlink(name.c_str());
            continue;
        }
        size_t start = cut + member_mark.size();
        cut = number < max_members ? input.find(member_mark, start) : std::string_view::npos;
        std::string_view member = input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        if (!file.write(member.data(), std::streamsize(member.size()))) std::abort();
    }
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    std::string_view settings = write_members(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string path = member_folder() + "level.ddw";
    ContainerListing listing =
        read_container_listing(reinterpret_cast<const uint8_t*>(settings.data()), settings.size(), path.c_str());
    const int32_t texture_count = int32_t(listing.textures.size());
    for (const ContainerMesh& mesh : listing.meshes)
        for (int32_t index : {mesh.texture_a, mesh.texture_b})
            if (index < -1 || index >= texture_count) __builtin_trap();

    ImageBuffer image;
    for (const std::string& name : listing.textures)
        if (read_container_texture(name, 0xFF00FF, image) &&
            image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
            __builtin_trap();
    for (const ContainerMesh& entry : listing.meshes) {
        MeshObjectX mesh;
        read_container_mesh(entry, mesh);
    }
    return 0;
}
