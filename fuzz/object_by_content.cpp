// Object files as loading sees them: binary or text chosen by the first bytes, failures written
// to the error log (in the fuzz run's own temporary directory).
#include "gfx3d/objects/object_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MeshObject mesh;
    read_object_mesh(mesh, data, size, "objects/fuzz.ddd");
    return 0;
}
