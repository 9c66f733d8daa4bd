#include "path/path_commands.h"

#include "path/path_search.h"
#include "foundation/error_commands.h"
#include "foundation/number_text_commands.h"

namespace {

// Start or goal outside the map, or start = goal: 0 and the result untouched. No path: the
// result dimensioned to 0. Otherwise n rows of (x, y) from start to goal.
template <typename Map, typename Result>
int32_t find_path_in(const Map& map, Result& result, double weight, double start_x, double start_y, double goal_x,
                     double goal_y)
{
    PathRequest request;
    request.start_x = truncate_to_int32(start_x);
    request.start_y = truncate_to_int32(start_y);
    request.goal_x = truncate_to_int32(goal_x);
    request.goal_y = truncate_to_int32(goal_y);
    request.weight = weight;
    const int32_t width = map.size(0);
    // The whole path is known before the result is written, so the map may be the result too.
    PathSearch search = search_path(map.data(), width, map.size(1), request);
    switch (search.outcome) {
    case PathOutcome::not_searched:
        return 0;
    case PathOutcome::out_of_memory:
        set_last_error(error_out_of_memory);
        return 0;
    case PathOutcome::no_path:
        result.dimension(0);
        return 0;
    case PathOutcome::found:
        break;
    }
    const int32_t length = static_cast<int32_t>(search.cells.size());
    result.dimension(length, 2);
    for (int32_t i = 0; i < length; ++i) {
        result.element(i, 0) = search.cells[i] % width;
        result.element(i, 1) = search.cells[i] / width;
    }
    return length;
}

}  // namespace

// Map width is its first size, height its second; weight blends the frontier's order from cost
// alone (0) to distance alone (1).
int32_t find_path(const DoubleArray& map, DoubleArray& result, double weight, double start_x, double start_y,
                  double goal_x, double goal_y)
{
    return find_path_in(map, result, weight, start_x, start_y, goal_x, goal_y);
}

int32_t find_path(const DoubleArray& map, IntegerArray& result, double weight, double start_x, double start_y,
                  double goal_x, double goal_y)
{
    return find_path_in(map, result, weight, start_x, start_y, goal_x, goal_y);
}

int32_t find_path(const IntegerArray& map, DoubleArray& result, double weight, double start_x, double start_y,
                  double goal_x, double goal_y)
{
    return find_path_in(map, result, weight, start_x, start_y, goal_x, goal_y);
}

int32_t find_path(const IntegerArray& map, IntegerArray& result, double weight, double start_x, double start_y,
                  double goal_x, double goal_y)
{
    return find_path_in(map, result, weight, start_x, start_y, goal_x, goal_y);
}
