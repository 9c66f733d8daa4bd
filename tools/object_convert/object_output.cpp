#include "object_output.h"

#include "gfx3d/meshes/mesh.h"
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/objects/object_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// Checked before any text is written: an oversized model costs no text, and the message names its
// numbers.
bool model_fits_engine(const TextObjectFile& object, std::string& error)
{
    // Every frame repeats all polygons: as a fan marker and its corners when loaded, and as three
    // vertices per triangle once drawn. The engine takes neither above max_mesh_vertices.
    int64_t sources = int64_t(object.polygons.size()) + int64_t(object.corners.size());
    int64_t triangle_vertices = 0;
    for (const TextPolygon& polygon : object.polygons)
        triangle_vertices += 3 * int64_t(std::max(polygon.corner_count - 2, 0));
    int64_t total = std::max(sources, triangle_vertices) * int64_t(object.frames.size());
    if (total <= max_mesh_vertices) return true;
    error = "the model needs " + std::to_string(total) + " vertices over its frames; the engine loads at most " +
            std::to_string(max_mesh_vertices);
    return false;
}

}  // namespace

bool object_kind_of(const std::string& path, ObjectFileKind& kind)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".ddd") kind = ObjectFileKind::binary;
    else if (extension == ".dda") kind = ObjectFileKind::text;
    else return false;
    return true;
}

bool write_converted_object(const ConvertedModel& model, ObjectFileKind kind, std::vector<uint8_t>& bytes,
                            std::string& error)
{
    if (!model_fits_engine(model.object, error)) return false;
    const std::string text = write_text_object(model.object);
    // The engine's own reader judges the text: what it refuses is never written. Its limit on what
    // a file of a given size may expand to can refuse a model of many frames that repeat many
    // triangles over few vertices.
    MeshObject mesh;
    ObjectReadFailure failure = read_text_object(mesh, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (failure == ObjectReadFailure::memory) {
        error = "the converted model expands to more vertices than the engine loads from a file of its size";
        return false;
    }
    if (failure != ObjectReadFailure::none) {
        error = "the engine could not read the converted model back";
        return false;
    }
    if (kind == ObjectFileKind::text) {
        bytes.assign(text.begin(), text.end());
        return true;
    }
    if (mesh.colour_table.size() > max_binary_object_colours) {
        error = std::to_string(mesh.colour_table.size() - 1) + " colours: a binary object holds at most " +
                std::to_string(max_binary_object_colours - 1) +
                " (one table entry marks the polygons); convert to a .dda text object instead";
        return false;
    }
    if (!model.object.has_normals) generate_normals_and_tangents(mesh, true, true, false);
    bytes = write_binary_object(mesh);
    return true;
}
