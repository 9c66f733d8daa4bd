// Binary object files on arbitrary bytes: reading, then everything a loaded mesh goes through.
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/objects/object_writer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshObjectX mesh;
    if (read_binary_object(mesh, data, size) != ObjectReadFailure::none) return 0;
    mesh.build_drawable();
    compute_bounds(mesh);
    generate_normals_and_tangents(mesh, false, false, true);
    std::vector<uint8_t> saved = write_binary_object(mesh);
    MeshObjectX again;
    read_binary_object(again, saved.data(), saved.size());
    return 0;
}
