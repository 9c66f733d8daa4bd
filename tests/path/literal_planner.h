// A planner built literally on the structures the engine's search replaced: a node pool, an open
// list kept sorted in a ring buffer (insertion by shifting, found by a linear search), a closed set
// in a 256-bucket hash table. Quadratic on large maps; tests compare the engine's paths with it and
// the benchmark its speed.
#pragma once

#include "path/path_search.h"

#include <cstdint>

PathSearch literal_search_path(const double* map, int32_t width, int32_t height, const PathRequest& request);
