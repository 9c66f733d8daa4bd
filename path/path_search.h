// The cheapest-path search over a cost map: the engine's one planner, used by find_path and open
// to tests and benchmarks with the options the command does not reach (diagonal moves).
#pragma once

#include <cstdint>
#include <vector>

struct PathRequest {
    int32_t start_x = 0;
    int32_t start_y = 0;
    int32_t goal_x = 0;
    int32_t goal_y = 0;
    // Blends the order of the frontier: f = w * h + (1 - w) * g with the Manhattan h. Clamped to
    // 0..1; not-a-number counts as 0 (cheapest path).
    double weight = 0.5;
    // Also explores the four diagonal neighbours. A diagonal step never cuts a corner: both
    // orthogonal cells beside it must be passable.
    bool diagonal_moves = false;
    // A diagonal step costs the entered cell's cost times 1.4142137 instead of once.
    bool diagonal_cost = true;
};

enum class PathOutcome {
    not_searched,   // start or goal outside the map, or start = goal
    no_path,        // the frontier ran empty before the goal
    found,
    out_of_memory,
};

struct PathSearch {
    PathOutcome outcome = PathOutcome::not_searched;
    // Cells of the path from start to goal as x + y * width, when found.
    std::vector<int32_t> cells;
    // Cells taken from the frontier and expanded (a cell reopened counts again).
    int64_t expanded = 0;
};

// The map holds width x height values, (x, y) at x + y * width. A value that is not a positive
// finite number blocks its cell; any other costs v / vmax + 1 (vmax: the largest such value), so
// passable costs lie in (1, 2]. Among frontier cells of equal f the one that entered the frontier
// first (or was last updated first) is expanded first, and neighbours are tried in the order
// (x-1,y-1), (x,y-1), (x+1,y-1), (x+1,y), (x-1,y), (x-1,y+1), (x,y+1), (x+1,y+1); a cell reached
// more cheaply is updated in place, even after it was expanded. Never throws.
PathSearch search_path(const double* map, int32_t width, int32_t height, const PathRequest& request);
PathSearch search_path(const int32_t* map, int32_t width, int32_t height, const PathRequest& request);
