/*
 * Turns a container's settings text into lists of texture and object file names, then loads them
 * into one slot. Textures are decoded and uploaded at once, and each mesh is read from its own
 * file through the resolver. read_container_listing only parses, while load_scene_container drives
 * the reads and marks the slot as a multi-mesh object. Missing or broken entries are skipped one
 * by one rather than failing the whole container; only running out of memory while parsing or
 * sizing the slot reports failure.
 */
#include "gfx3d/scene/scene_container.h"

#include "files/file_resolver.h"
#include "files/file_stream.h"
#include "files/ini_document.h"
#include "foundation/name_text.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_png.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/scene/scene.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>

namespace {

// One section's pairs by lower-case key, the first of repeated keys winning, as lookups in the
// settings text take it. A map keeps a container of many entries linear to read.
class SectionKeys {
public:
    SectionKeys(const IniDocument& document, std::string_view name)
    {
        // Only the first section with a matching name is read, because of the break below.
        for (const IniSection& section : document.sections) {
            if (!equal_ignoring_case(section.name.c_str(), name)) continue;
            // try_emplace keeps the first value of a repeated key and ignores later ones.
            for (const IniPair& pair : section.pairs) values_.try_emplace(to_lower_ascii(pair.key.c_str()), pair.value.c_str());
            break;
        }
    }

    const std::string* find(const std::string& key) const
    {
        auto place = values_.find(key);
        return place == values_.end() ? nullptr : &place->second;
    }
    int32_t number(const std::string& key) const
    {
        const std::string* value = find(key);
        // A missing key reads as 0.
        return value ? text_to_integer(value->c_str()) : 0;
    }
    // The count the section gives, cut to the number of its pairs: every entry needs a line of
    // its own, so a hostile count cannot claim memory or time the text does not hold.
    int32_t count() const { return std::max(0, std::min(number("count"), int32_t(values_.size()))); }

private:
    std::unordered_map<std::string, std::string> values_;
};

std::string folder_of(const char* path)
{
    std::string text(path);
    // Either separator counts: "maps/level.ddw" gives the folder "maps/", and a bare name gives an
    // empty folder.
    size_t cut = text.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

}  // namespace

ContainerListing read_container_listing(const uint8_t* data, size_t size, const char* path)
{
    IniDocument document;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    // Splits on newline only. Each line is copied so the parser sees it null-terminated, and a
    // last line without a newline is still parsed.
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n') ++end;
        document.parse_line(std::string(text + start, end - start).c_str());
        start = end + 1;
    }

    ContainerListing listing;
    std::string folder = folder_of(path);
    // The pairs are collected once per section, so each lookup below is a single map search.
    SectionKeys textures(document, "textures"), objects(document, "objects");
    int32_t texture_count = textures.count();
    // Sized by the cut count, so a texture key beyond it is ignored even when present; numbers
    // with no name stay empty strings.
    listing.textures.resize(size_t(texture_count));
    for (int32_t i = 1; i <= texture_count; ++i)
        if (const std::string* name = textures.find(std::to_string(i)))
            listing.textures[size_t(i - 1)] = folder + *name;
    int32_t mesh_count = objects.count();
    listing.meshes.resize(size_t(mesh_count));
    for (int32_t i = 1; i <= mesh_count; ++i) {
        ContainerMesh& mesh = listing.meshes[size_t(i - 1)];
        std::string number = std::to_string(i);
        // A number with no file name keeps an empty file, which read_container_mesh treats as a
        // failure.
        if (const std::string* name = objects.find(number)) mesh.file = folder + *name;
        // Texture numbers count from 1; 0 (or none given) stays 0, the first texture.
        int32_t* fields[2] = {&mesh.texture_a, &mesh.texture_b};
        const char* suffixes[2] = {"ta", "tb"};
        for (int k = 0; k < 2; ++k) {
            int32_t given = objects.number(number + suffixes[k]);
            // With two textures, a "ta" of 2 gives index 1, while 3 gives 2, which fails the check
            // below and becomes -1. With no textures at all, even the default 0 becomes -1.
            int32_t index = given > 0 ? given - 1 : 0;
            *fields[k] = index < texture_count ? index : -1;
        }
    }
    return listing;
}

bool read_container_texture(const std::string& name, int32_t colour_key, ImageBuffer& image)
{
    std::string resolved;
    std::vector<uint8_t> bytes;
    // An empty name fails before the resolver is asked.
    if (name.empty() || !main_resolver().resolve(name.c_str(), resolved, true) || !read_whole_file(resolved.c_str(), bytes))
        return false;
    // PNG is tried only when BMP decoding fails.
    return decode_bmp(bytes.data(), bytes.size(), colour_key, image) ||
           decode_png(bytes.data(), bytes.size(), colour_key, image, resolved.c_str());
}

bool read_container_mesh(const ContainerMesh& entry, MeshObjectX& mesh)
{
    // The indexes are set before the file is read, so a mesh that fails to load still carries
    // them.
    mesh.texture_a = entry.texture_a;
    mesh.texture_b = entry.texture_b;
    std::string resolved;
    std::vector<uint8_t> bytes;
    if (entry.file.empty() || !main_resolver().resolve(entry.file.c_str(), resolved, true) ||
        !read_whole_file(resolved.c_str(), bytes) || !read_object_mesh(mesh, bytes.data(), bytes.size(), resolved.c_str()))
        return false;
    try {
        mesh.build_drawable();
        compute_bounds(mesh);
    } catch (const std::bad_alloc&) {
        // The half-built mesh is cleared so that no partial drawable stays behind.
        clear_mesh(mesh);
        return false;
    }
    return true;
}

bool load_scene_container(Scene& scene, ObjectSlot& slot, const uint8_t* data, size_t size, const char* path)
{
    ContainerListing listing;
    try {
        listing = read_container_listing(data, size, path);
        // Both arrays are sized before any file is read; an allocation failure here returns before
        // the slot is marked loaded.
        slot.textures.resize(int32_t(listing.textures.size()));
        slot.meshes.resize(int32_t(listing.meshes.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // From here on the slot counts as loaded, even if every texture and mesh below fails.
    slot.loaded = true;
    slot.multi_mesh = true;

    // Without a device the colour key is 0.
    int32_t colour_key = scene.device != nullptr ? scene.device->sprite_colour_key : 0;
    // One image buffer is reused for every texture.
    ImageBuffer image;
    for (size_t i = 0; i < listing.textures.size(); ++i) {
        GLuint texture = 0;
        if (read_container_texture(listing.textures[i], colour_key, image) &&
            UploadTexture(image, 0, 0, 0, 0, &texture, nullptr, false, false))
            slot.textures[int32_t(i)] = texture;
    }
    // Each mesh read's result is ignored, so a mesh that failed to load stays in the slot.
    for (size_t i = 0; i < listing.meshes.size(); ++i) read_container_mesh(listing.meshes[i], slot.meshes[int32_t(i)]);
    return true;
}
