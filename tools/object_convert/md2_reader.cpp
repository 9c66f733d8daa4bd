#include "md2_reader.h"

#include "gfx3d/objects/normal_table.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t md2_version = 8;
// Seventeen four-byte fields: the mark, the version, and the fifteen sizes, counts and offsets
// listed further down.
constexpr size_t header_size = 17 * 4;
constexpr size_t skin_name_size = 64;
// Three scale floats (12 bytes), three translate floats (12 bytes) and a 16-byte frame name.
constexpr size_t frame_header_size = 40;   // scale, translate, name

int32_t int32_at(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
uint16_t uint16_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
int16_t int16_at(const uint8_t* p) { return int16_t(uint16_at(p)); }
// The four little-endian bytes are copied bit for bit into the float, so no unaligned float read
// or type-punned pointer is used.
float float_at(const uint8_t* p)
{
    uint32_t bits = uint32_t(int32_at(p));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The thirteen header fields in file order from offset 8; the drawing commands offset and the end
// offset are never read.
struct Header {
    int32_t skin_width, skin_height, frame_size;
    int32_t skins, vertices, coordinates, triangles, commands, frames;
    int32_t skins_at, coordinates_at, triangles_at, frames_at;
};

// A table of count records of record_size bytes at offset must lie inside the data.
bool table_inside(size_t size, int32_t offset, int32_t count, int64_t record_size)
{
    return offset >= 0 && count >= 0 && int64_t(offset) + int64_t(count) * record_size <= int64_t(size);
}

}  // namespace

bool looks_like_md2(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "IDP2", 4) == 0;
}

bool read_md2_model(const uint8_t* data, size_t size, ConvertedModel& model, std::string& error)
{
    // The mark is checked again so this can be called without looks_like_md2; 68 bytes guarantee
    // the whole header can be read.
    if (!looks_like_md2(data, size) || size < header_size) {
        error = "not an MD2 model (too short or no \"IDP2\" mark)";
        return false;
    }
    if (int32_at(data + 4) != md2_version) {
        error = "MD2 version " + std::to_string(int32_at(data + 4)) + " (only version 8 is known)";
        return false;
    }
    // After the mark and the version: skin width and height, frame size, the counts of skins,
    // vertices, texture coordinates, triangles, drawing commands and frames, then the offsets of
    // the skins, texture coordinates, triangles, frames, drawing commands and the end.
    const uint8_t* h = data + 8;
    Header header{int32_at(h),      int32_at(h + 4),  int32_at(h + 8),  int32_at(h + 12), int32_at(h + 16),
                  int32_at(h + 20), int32_at(h + 24), int32_at(h + 28), int32_at(h + 32), int32_at(h + 36),
                  int32_at(h + 40), int32_at(h + 44), int32_at(h + 48)};
    // A model with no texture coordinates is still accepted; only these three counts must be
    // positive.
    if (header.frames < 1 || header.triangles < 1 || header.vertices < 1) {
        error = "the MD2 model has no frames, triangles or vertices";
        return false;
    }
    // Each frame must hold its 40-byte header plus 4 bytes per vertex: with 100 vertices,
    // frame_size must be at least 440. This is checked before frames_at, because frame_size is
    // that table's record size.
    if (header.frame_size < 0 || header.frame_size < int64_t(frame_header_size) + 4 * int64_t(header.vertices) ||
        !table_inside(size, header.skins_at, header.skins, skin_name_size) ||
        !table_inside(size, header.coordinates_at, header.coordinates, 4) ||
        !table_inside(size, header.triangles_at, header.triangles, 12) ||
        !table_inside(size, header.frames_at, header.frames, header.frame_size)) {
        error = "an MD2 table lies outside the file";
        return false;
    }
    // Guards the divisions by skin width and height below against zero.
    if (header.coordinates > 0 && (header.skin_width <= 0 || header.skin_height <= 0)) {
        error = "the MD2 skin size is not positive, so texture coordinates cannot be scaled";
        return false;
    }

    TextObjectFile& object = model.object;
    // Reset so that content from an earlier use of the model is dropped.
    object = {};
    object.has_normals = true;
    // Skin pixels count down from the top; the engine's v runs up the image, and a text object
    // stores it negated.
    for (int32_t i = 0; i < header.coordinates; ++i) {
        const uint8_t* st = data + header.coordinates_at + 4 * i;
        float u = float(int16_at(st)) / float(header.skin_width);
        // Example: skin height 256 and t = 64 give v = 0.75, stored as -0.75.
        float v = 1.0f - float(int16_at(st + 2)) / float(header.skin_height);
        object.coordinates.push_back({u, -v});
    }
    // With no coordinates, one (0, 0) entry lets every corner refer to coordinate 0.
    if (object.coordinates.empty()) object.coordinates.push_back({0, 0});
    for (int32_t t = 0; t < header.triangles; ++t) {
        const uint8_t* triangle = data + header.triangles_at + 12 * t;
        // The polygon's first corner is the current end of corners, and its three corners are
        // appended just below.
        object.polygons.push_back({0x00FFFFFF, int32_t(object.corners.size()), 3});
        for (int k = 0; k < 3; ++k) {
            uint16_t vertex = uint16_at(triangle + 2 * k);
            // A triangle record holds three uint16 vertex indices, then three uint16 coordinate
            // indices.
            uint16_t coordinate = header.coordinates > 0 ? uint16_at(triangle + 6 + 2 * k) : 0;
            // Compared with coordinates.size(), which is header.coordinates, or 1 when the
            // placeholder was added.
            if (vertex >= header.vertices || coordinate >= object.coordinates.size()) {
                error = "MD2 triangle " + std::to_string(t) + " refers to vertex " + std::to_string(vertex) +
                        " and texture coordinate " + std::to_string(coordinate) + " (the model has " +
                        std::to_string(header.vertices) + " and " + std::to_string(header.coordinates) + ")";
                return false;
            }
            object.corners.push_back({vertex, coordinate});
        }
    }
    for (int32_t f = 0; f < header.frames; ++f) {
        // table_inside already proved that every whole frame lies inside the data.
        const uint8_t* frame = data + header.frames_at + int64_t(header.frame_size) * f;
        float scale[3], translate[3];
        for (int k = 0; k < 3; ++k) {
            scale[k] = float_at(frame + 4 * k);
            translate[k] = float_at(frame + 12 + 4 * k);
            if (!std::isfinite(scale[k]) || !std::isfinite(translate[k])) {
                error = "MD2 frame " + std::to_string(f) + " has a scale or offset that is not a number";
                return false;
            }
        }
        std::vector<float> vertices;
        vertices.reserve(size_t(header.vertices) * 6);
        for (int32_t i = 0; i < header.vertices; ++i) {
            // Each packed vertex is three unsigned position bytes and a normal index.
            const uint8_t* packed = frame + frame_header_size + 4 * i;
            if (packed[3] >= normal_table_size) {
                error = "MD2 frame " + std::to_string(f) + " vertex " + std::to_string(i) + " has normal " +
                        std::to_string(packed[3]) + " (the table has " + std::to_string(normal_table_size) + ")";
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                // Example: byte 128, scale 0.5 and translate -32 give 32. A huge scale can still
                // overflow to infinity, hence the check.
                float position = packed[k] * scale[k] + translate[k];
                if (!std::isfinite(position)) {
                    error = "MD2 frame " + std::to_string(f) + " vertex " + std::to_string(i) +
                            " lies beyond the range of a float";
                    return false;
                }
                vertices.push_back(position);
            }
            // Six floats per vertex, position then normal, matching the reserve above.
            for (int k = 0; k < 3; ++k) vertices.push_back(normal_table[packed[3]][k]);
        }
        object.frames.push_back(std::move(vertices));
    }
    if (header.skins > 0) {
        const char* name = reinterpret_cast<const char*>(data + header.skins_at);
        // The 64-byte name field need not end in a NUL; strnlen keeps the read inside it. Only the
        // first skin is used.
        model.texture.assign(name, strnlen(name, skin_name_size));
    }
    return true;
}
