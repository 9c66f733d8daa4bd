// ";DDW" scene containers on arbitrary bytes: the settings text and the listing made from it.
// Texture indexes of the listing must always name one of its textures, or none.
#include "gfx3d/scene/scene_container.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ContainerListing listing = read_container_listing(data, size, "scenes/level.ddw");
    const int32_t texture_count = int32_t(listing.textures.size());
    for (const ContainerMesh& mesh : listing.meshes)
        for (int32_t index : {mesh.texture_a, mesh.texture_b})
            if (index < -1 || index >= texture_count) __builtin_trap();
    return 0;
}
