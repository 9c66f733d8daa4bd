// Reading binary and "DDDA" text objects from bytes in memory into a mesh.
#pragma once

#include "gfx3d/meshes/mesh.h"

#include <cstddef>
#include <cstdint>
#include <new>

// First int32 of a binary object file.
constexpr int32_t binary_object_magic = 0x00C6B317;

enum class ObjectReadFailure {
    none,
    version,   // binary version outside 1.02..2.0
    format,    // not an object, truncated, or an index outside its table
    memory,    // an array could not grow, or the mesh would pass max_mesh_vertices
};

// A text object names its polygons once and repeats them in every frame, so a few bytes per frame
// can stand for thousands of vertices. No mesh read from a file of size bytes may hold more source
// or triangle vertices than this: far above what real models need (a few per byte), far below what
// a hostile file could otherwise ask for.
constexpr int64_t mesh_records_per_file_byte = 16;
constexpr int64_t mesh_record_budget(size_t size)
{
    return 4096 + mesh_records_per_file_byte * int64_t(size);
}

// The two formats, chosen by the first four bytes. The mesh is cleared first and left cleared on
// failure. Neither reads outside [data, data + size).
ObjectReadFailure read_binary_object(MeshObject& mesh, const uint8_t* data, size_t size);
ObjectReadFailure read_text_object(MeshObject& mesh, const uint8_t* data, size_t size);

// Runs a reader on the cleared mesh: running out of memory is a memory failure, and any failure
// leaves the mesh cleared again.
template <typename Reader>
ObjectReadFailure read_into_cleared_mesh(MeshObject& mesh, Reader&& reader)
{
    clear_mesh(mesh);
    ObjectReadFailure failure;
    try {
        failure = reader();
    } catch (const std::bad_alloc&) {
        failure = ObjectReadFailure::memory;
    }
    if (failure != ObjectReadFailure::none) clear_mesh(mesh);
    return failure;
}

// Reads either format and writes the failure's lines to the error log, naming the path:
// "Wrong .ddd version." / "# read error" / path, "# read error" / path, "# malloc error" / path.
bool read_object_mesh(MeshObject& mesh, const uint8_t* data, size_t size, const char* path);
