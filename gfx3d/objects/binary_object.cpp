// Binary object files: versions 1.02 to below 2.0 store quantised positions per frame, 2.0 stores
// floats. Every count and index is checked against what the file actually holds.
#include "gfx3d/objects/normal_table.h"
#include "gfx3d/objects/object_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Fields are copied byte for byte into native types, which matches the file only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little, "object files are little-endian");

namespace {

// Reads fixed-size fields from a byte range through a cursor that never passes the range's end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : next_(data), left_(size) {}

    template <typename T>
    bool read(T& value)
    {
        // A short read consumes nothing, so a failure leaves the position where it was.
        if (left_ < sizeof(T)) return false;
        std::memcpy(&value, next_, sizeof(T));
        next_ += sizeof(T);
        left_ -= sizeof(T);
        return true;
    }
    // A block of count records of record_size bytes, or null when the file is shorter.
    const uint8_t* take(int64_t count, size_t record_size)
    {
        // Dividing the bytes left by the record size, rather than multiplying count by it, cannot
        // overflow: 10 bytes of 5-byte records allow a count of 2, and a count of 3 returns null.
        if (count < 0 || uint64_t(count) > left_ / record_size) return nullptr;
        const uint8_t* block = next_;
        next_ += size_t(count) * record_size;
        left_ -= size_t(count) * record_size;
        return block;
    }
    size_t left() const { return left_; }

private:
    const uint8_t* next_;
    size_t left_;
};

// Reads a float from a possibly unaligned position; memcpy avoids reading through a misaligned
// pointer.
float float_at(const uint8_t* bytes)
{
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Appends frame_count frames to the mesh, with vertex i of each frame taking texture coordinate i;
// the colour table must already be filled.
ObjectReadFailure read_frames(MeshObject& mesh, ByteReader& in, double version, int32_t frame_count,
                              const TextureCoordinate* coordinates, int32_t coordinate_count)
{
    // Versions below 2.0 store each coordinate as a byte with a per-frame offset and scale (5-byte
    // records: x, y, z, normal, colour); 2.0 stores three floats and then the two index bytes (14
    // bytes).
    const bool quantised = version < 2.0;
    const size_t record_size = quantised ? 5 : 14;
    // Every frame starts with its 4-byte count, so the bytes left bound the frames: room for them
    // is made once instead of moving all earlier frames again at every growth step.
    mesh.frames.reserve(int32_t(std::min<int64_t>(frame_count, int64_t(in.left() / sizeof(int32_t)))));
    // This running vertex count over all frames is checked after each frame against the mesh
    // limit.
    int64_t total = 0;
    for (int32_t f = 0; f < frame_count; ++f) {
        int32_t count;
        float offset[3] = {0, 0, 0}, scale[3] = {0, 0, 0};
        if (!in.read(count)) return ObjectReadFailure::format;
        if (quantised)
            for (float* field : {&offset[0], &offset[1], &offset[2], &scale[0], &scale[1], &scale[2]})
                if (!in.read(*field)) return ObjectReadFailure::format;
        // A negative count reads as no vertices rather than failing.
        if (count < 0) count = 0;
        // Texture coordinates are shared by position within the frame.
        if (count > coordinate_count) return ObjectReadFailure::format;
        const uint8_t* records = in.take(count, record_size);
        if (!records) return ObjectReadFailure::format;
        total += count;
        if (total > max_mesh_vertices) return ObjectReadFailure::memory;

        mesh.frames.append(MeshFrame());
        MeshFrame& frame = mesh.frames.back();
        frame.source.reserve(count);
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* record = records + size_t(i) * record_size;
            MeshVertex vertex{};
            uint8_t normal_index, colour_index;
            if (quantised) {
                // Example of a quantised coordinate: byte 200 with offset 100 and scale 0.5 gives
                // (200 - 100) * 0.5 = 50.
                vertex.x = (float(record[0]) - offset[0]) * scale[0];
                vertex.y = (float(record[1]) - offset[1]) * scale[1];
                vertex.z = (float(record[2]) - offset[2]) * scale[2];
                normal_index = record[3];
                colour_index = record[4];
            } else {
                vertex.x = float_at(record);
                vertex.y = float_at(record + 4);
                vertex.z = float_at(record + 8);
                normal_index = record[12];
                colour_index = record[13];
            }
            // Both indexes come from the file, so each is checked against its table before use.
            if (normal_index >= normal_table_size || colour_index >= mesh.colour_table.size())
                return ObjectReadFailure::format;
            const float* normal = normal_table[normal_index];
            vertex.nx = normal[0];
            vertex.ny = normal[1];
            vertex.nz = normal[2];
            vertex.u = coordinates[i].u;
            // Files before 2.0 stored v the other way up.
            vertex.v = quantised ? -coordinates[i].v : coordinates[i].v;
            // Quantised files set tx..tz and bx..bz both to table entry 0.
            if (quantised) {
                const float* first = normal_table[0];
                vertex.tx = vertex.bx = first[0];
                vertex.ty = vertex.by = first[1];
                vertex.tz = vertex.bz = first[2];
            }
            set_vertex_colour(vertex, mesh.colour_table[colour_index]);
            vertex.colour_index = colour_index;
            frame.source.append(vertex);
        }
    }
    // Marks the mesh as carrying normals, since every binary vertex took one from the table.
    mesh.normals_present = 1;
    return ObjectReadFailure::none;
}

// Parses the header, the colour table and the shared texture coordinates, then passes the rest to
// read_frames.
ObjectReadFailure read_binary(MeshObject& mesh, const uint8_t* data, size_t size)
{
    ByteReader in(data, size);
    int32_t magic, frame_count, colour_count, coordinate_count;
    double version;
    if (!in.read(magic) || magic != binary_object_magic || !in.read(version)) return ObjectReadFailure::format;
    // Written as a negated test so that a NaN version is rejected too.
    if (!(version >= 1.02 && version <= 2.0)) return ObjectReadFailure::version;
    if (!in.read(frame_count) || !in.read(colour_count) || !in.read(coordinate_count))
        return ObjectReadFailure::format;
    // A negative count reads as none, like a loop that never runs.
    if (colour_count < 0) colour_count = 0;
    if (coordinate_count < 0) coordinate_count = 0;

    // Both blocks are bounds-checked before any colour is appended, so a truncated table fails
    // before anything is copied.
    const uint8_t* colours = in.take(colour_count, sizeof(uint32_t));
    const uint8_t* coordinate_bytes = in.take(coordinate_count, sizeof(TextureCoordinate));
    if (!colours || !coordinate_bytes) return ObjectReadFailure::format;
    for (int32_t i = 0; i < colour_count; ++i) {
        uint32_t colour;
        std::memcpy(&colour, colours + size_t(i) * sizeof colour, sizeof colour);
        mesh.colour_table.append(colour);
    }
    GrowableArray<TextureCoordinate> coordinates;
    // The coordinates are copied out of the byte block, so that coordinates[i] is read as a
    // TextureCoordinate and not through the raw bytes.
    coordinates.resize(coordinate_count);
    if (coordinate_count > 0)
        std::memcpy(coordinates.data(), coordinate_bytes, size_t(coordinate_count) * sizeof(TextureCoordinate));
    return read_frames(mesh, in, version, frame_count, coordinates.data(), coordinate_count);
}

}  // namespace

ObjectReadFailure read_binary_object(MeshObject& mesh, const uint8_t* data, size_t size)
{
    // The parse runs inside read_into_cleared_mesh, so a caller never receives a half-read mesh.
    return read_into_cleared_mesh(mesh, [&] { return read_binary(mesh, data, size); });
}
