/*
 * Serialises meshes into the binary object format and text objects into DDDA text, both built in
 * memory and returned for the caller to write. The binary writer appends fields in native byte
 * order through put, in the version 2.0 layout the binary reader expects, and maps each normal
 * back to a table index. The text writer prints numbers with std::to_chars, so that each one reads
 * back as the same value.
 */
#include "gfx3d/objects/object_writer.h"

#include "gfx3d/objects/normal_table.h"
#include "gfx3d/objects/object_reader.h"

#include <charconv>
#include <cstring>

namespace {

// Appends the raw bytes of value in native order.
template <typename T>
void put(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void put_number(std::string& out, double value)
{
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same value, and
    // 32 bytes hold any double.
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void put_number(std::string& out, float value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace

std::vector<uint8_t> write_binary_object(const MeshObject& mesh)
{
    std::vector<uint8_t> out;
    // An empty vector when colour indexes would not fit in a byte: 257 colours give no file.
    if (mesh.colour_table.size() > max_binary_object_colours) return out;
    // Frame 0's vertex count becomes the coordinate count, because the reader gives vertex i of
    // every frame coordinate i.
    const int32_t coordinate_count = mesh.frames.empty() ? 0 : mesh.frames[0].source.size();
    put(out, binary_object_magic);
    // The version is always 2.0, so positions are written as floats and the reader does not negate
    // v.
    put(out, 2.0);
    put(out, mesh.frames.size());
    put(out, mesh.colour_table.size());
    put(out, coordinate_count);
    for (uint32_t colour : mesh.colour_table) put(out, colour);
    if (coordinate_count > 0)
        for (const MeshVertex& vertex : mesh.frames[0].source) {
            put(out, vertex.u);
            put(out, vertex.v);
        }
    for (const MeshFrame& frame : mesh.frames) {
        put(out, frame.source.size());
        for (const MeshVertex& vertex : frame.source) {
            put(out, vertex.x);
            put(out, vertex.y);
            put(out, vertex.z);
            // Normals are stored as the nearest table index, so they read back as table entries.
            put(out, nearest_normal_index(vertex.nx, vertex.ny, vertex.nz));
            put(out, uint8_t(vertex.colour_index));
        }
    }
    return out;
}

std::string write_text_object(const TextObjectFile& object)
{
    // Version 1.1 tells the reader that each frame vertex has six numbers: the position, then the
    // normal.
    std::string out = object.has_normals ? "DDDA 1.1\n" : "DDDA 1.0\n";
    out += "# texture coordinates\n";
    put_number(out, double(object.coordinates.size()));
    out += '\n';
    for (const TextureCoordinate& coordinate : object.coordinates) {
        put_number(out, coordinate.u);
        out += ' ';
        put_number(out, coordinate.v);
        out += '\n';
    }
    out += "# polygons: r g b, corners, (vertex, texture coordinate) per corner\n";
    put_number(out, double(object.polygons.size()));
    out += '\n';
    for (const TextPolygon& polygon : object.polygons) {
        // Colour bytes are written red, green, blue from the low byte up, the order in which the
        // text reader packs them.
        for (int shift : {0, 8, 16}) {
            put_number(out, double((polygon.colour >> shift) & 0xFF));
            out += ' ';
        }
        put_number(out, double(polygon.corner_count));
        for (int32_t k = 0; k < polygon.corner_count; ++k) {
            const TextCorner& corner = object.corners[size_t(polygon.first_corner + k)];
            out += ' ';
            put_number(out, double(corner.vertex));
            out += ' ';
            put_number(out, double(corner.coordinate));
        }
        out += '\n';
    }
    out += "# frames\n";
    put_number(out, double(object.frames.size()));
    out += '\n';
    const size_t stride = object.has_normals ? 6 : 3;
    for (const std::vector<float>& frame : object.frames) {
        // The vertex count is the number of floats divided by the stride, and the loop bound below
        // leaves out any trailing partial vertex.
        put_number(out, double(frame.size() / stride));
        out += '\n';
        for (size_t i = 0; i + stride <= frame.size(); i += stride) {
            for (size_t k = 0; k < stride; ++k) {
                if (k) out += ' ';
                put_number(out, frame[i + k]);
            }
            out += '\n';
        }
    }
    return out;
}
