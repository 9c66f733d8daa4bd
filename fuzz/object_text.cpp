// "DDDA" text objects on arbitrary bytes: reading, then everything a loaded mesh goes through.
#include "gfx3d/objects/object_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshObjectX mesh;
    if (read_text_object(mesh, data, size) != ObjectReadFailure::none) return 0;
    mesh.build_drawable();
    compute_bounds(mesh);
    generate_normals_and_tangents(mesh, true, true, true);
    return 0;
}
