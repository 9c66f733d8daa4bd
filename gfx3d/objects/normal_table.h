// The fixed table of unit normals that object files store as one-byte indexes.
#pragma once

#include <cstdint>

constexpr int normal_table_size = 162;
extern const float normal_table[normal_table_size][3];

// The entry e minimising |n . (n - e)| for the normal (nx, ny, nz) normalised (kept as it is when
// its squared length is at most 1e-7). Ties go to the later entry; an exact 0 stops the search.
uint8_t nearest_normal_index(float nx, float ny, float nz);
