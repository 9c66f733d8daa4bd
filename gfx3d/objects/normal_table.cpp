/*
 * Maps a normal to the one-byte index of a table entry by a linear search over all entries; the
 * binary writer uses it for every vertex.
 */
#include "gfx3d/objects/normal_table.h"

#include <cmath>

uint8_t nearest_normal_index(float nx, float ny, float nz)
{
    float squared = nx * nx + ny * ny + nz * nz;
    if (squared > 1e-7f) {
        float length = std::sqrt(squared);
        nx /= length;
        ny /= length;
        nz /= length;
    }
    float best = 10000.0f;
    int chosen = 0;
    for (int e = 0; e < normal_table_size; ++e) {
        const float* entry = normal_table[e];
        // For a normalised n this equals |1 - n·e|, which is smallest for the entry pointing
        // closest to n.
        float value = std::fabs(nx * (nx - entry[0]) + ny * (ny - entry[1]) + nz * (nz - entry[2]));
        if (value <= best) {
            best = value;
            chosen = e;
            if (value == 0.0f) break;
        }
    }
    return static_cast<uint8_t>(chosen);
}
