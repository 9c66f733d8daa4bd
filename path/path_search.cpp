#include "path/path_search.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

constexpr float diagonal_factor = 1.4142137f;

// What the search knows of one cell. All zero means never reached, so the records come from
// calloc: the pages of a large map the search never gets near are never touched. The step each
// cell was reached by lives apart, in a byte per cell: it is written with every update but read
// only to trace the path back, so trying a neighbour reads eight bytes.
struct CellRecord {
    float g;          // cost of the best path found from the start
    uint32_t entry;   // 0: never reached; closed_mark: expanded; else its live frontier entry
};
constexpr uint32_t closed_mark = UINT32_MAX;

// The frontier is a binary heap ordered by one key: f's bits above the entry's number, so the
// smallest key is the one to expand (f is never negative, and non-negative floats order like their
// bits), and among equal f the one that entered first. A cell reached more cheaply gets a new
// entry rather than moving its old one; the old entry no longer matches the cell's record and is
// dropped when it comes to the top.
struct FrontierEntry {
    uint64_t key;
    int32_t cell;
};
FrontierEntry frontier_entry(float f, uint32_t entry, int32_t cell)
{
    return {uint64_t{std::bit_cast<uint32_t>(f)} << 32 | entry, cell};
}
// The standard heap functions keep the greatest element on top: here the one to expand first.
struct ExpandedLater {
    bool operator()(const FrontierEntry& a, const FrontierEntry& b) const { return a.key > b.key; }
};

struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};

struct Step {
    int32_t dx;
    int32_t dy;
    bool diagonal;
};
constexpr Step neighbour_order[8] = {
    {-1, -1, true}, {0, -1, false}, {1, -1, true}, {1, 0, false},
    {-1, 0, false}, {-1, 1, true},  {0, 1, false}, {1, 1, true},
};

bool passable(double value) { return value > 0 && value <= DBL_MAX; }
bool passable(int32_t value) { return value > 0; }

// A cell's cost is worked out from the map each time the search looks at the cell, rather than
// for the whole map up front: the only pass over the map is this one for its largest value, so a
// search that stays near its path touches little of a large map, and there is no second array of
// the map's size to fill and keep in the caches.
template <typename T> double largest_value(const T* map, int64_t count)
{
    double largest = 0;
    for (int64_t i = 0; i < count; ++i)
        if (passable(map[i]) && map[i] > largest) largest = static_cast<double>(map[i]);
    return largest;
}

// -1 where blocked.
template <typename T> float cell_cost(T value, double largest)
{
    return passable(value) ? static_cast<float>(static_cast<double>(value) / largest + 1.0) : -1.0f;
}

float weight_in_range(double weight)
{
    if (std::isnan(weight)) return 0;
    return static_cast<float>(std::clamp(weight, 0.0, 1.0));
}

template <typename T>
PathSearch search(const T* map, int32_t width, int32_t height, const PathRequest& request)
{
    PathSearch result;
    auto inside = [&](int32_t x, int32_t y) { return x >= 0 && x < width && y >= 0 && y < height; };
    if (map == nullptr || !inside(request.start_x, request.start_y) || !inside(request.goal_x, request.goal_y) ||
        (request.start_x == request.goal_x && request.start_y == request.goal_y))
        return result;
    int64_t count = int64_t{width} * height;
    if (count > INT32_MAX) {
        result.outcome = PathOutcome::out_of_memory;
        return result;
    }

    std::unique_ptr<CellRecord[], FreeMemory> cells(
        static_cast<CellRecord*>(std::calloc(static_cast<size_t>(count), sizeof(CellRecord))));
    // The index of the step in steps[] that last reached the cell.
    std::unique_ptr<uint8_t[], FreeMemory> reached_by(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(count), 1)));
    if (!cells || !reached_by) {
        result.outcome = PathOutcome::out_of_memory;
        return result;
    }
    try {
        const double largest = largest_value(map, count);
        const float weight = weight_in_range(request.weight);
        const float diagonal_step = request.diagonal_cost ? diagonal_factor : 1.0f;
        Step steps[8];
        int step_count = 0;
        for (const Step& step : neighbour_order)
            if (request.diagonal_moves || !step.diagonal) steps[step_count++] = step;

        const int32_t goal = request.goal_x + request.goal_y * width;
        std::vector<FrontierEntry> frontier;
        frontier.reserve(1024);
        uint32_t next_entry = 2;
        const int32_t start = request.start_x + request.start_y * width;
        cells[start] = {0, 1};
        frontier.push_back(frontier_entry(0, 1, start));

        while (!frontier.empty()) {
            std::pop_heap(frontier.begin(), frontier.end(), ExpandedLater{});
            const uint32_t entry = static_cast<uint32_t>(frontier.back().key);
            const int32_t cell = frontier.back().cell;
            frontier.pop_back();
            CellRecord& current = cells[cell];
            if (current.entry != entry) continue;
            current.entry = closed_mark;
            ++result.expanded;
            if (cell == goal) {
                // Costs are positive, so nothing ever reaches the start again.
                auto back = [&](int32_t c) {
                    const Step step = steps[reached_by[c]];
                    return c - step.dx - step.dy * width;
                };
                int32_t length = 1;
                for (int32_t c = goal; c != start; c = back(c)) ++length;
                result.cells.resize(static_cast<size_t>(length));
                int32_t c = goal;
                for (int32_t i = length - 1; i > 0; --i, c = back(c)) result.cells[i] = c;
                result.cells[0] = start;
                result.outcome = PathOutcome::found;
                return result;
            }
            const int32_t y = cell / width;
            const int32_t x = cell - y * width;
            for (int s = 0; s < step_count; ++s) {
                const Step step = steps[s];
                const int32_t nx = x + step.dx;
                const int32_t ny = y + step.dy;
                if (!inside(nx, ny)) continue;
                const int32_t next = nx + ny * width;
                const float cost = cell_cost(map[next], largest);
                if (cost < 0) continue;
                if (step.diagonal && (!passable(map[nx + y * width]) || !passable(map[x + ny * width]))) continue;
                const float g = current.g + (step.diagonal ? cost * diagonal_step : cost);
                CellRecord& record = cells[next];
                if (record.entry != 0 && record.g <= g) continue;
                // Entry numbers run out only after 4 billion entries: stop as if memory ran out
                // rather than reuse one.
                if (next_entry == closed_mark) {
                    result.outcome = PathOutcome::out_of_memory;
                    return result;
                }
                const uint32_t fresh = next_entry++;
                const int32_t h = std::abs(request.goal_x - nx) + std::abs(request.goal_y - ny);
                const float f = (static_cast<float>(h) - g) * weight + g;
                record = {g, fresh};
                reached_by[next] = static_cast<uint8_t>(s);
                frontier.push_back(frontier_entry(f, fresh, next));
                std::push_heap(frontier.begin(), frontier.end(), ExpandedLater{});
            }
        }
        result.outcome = PathOutcome::no_path;
    } catch (const std::bad_alloc&) {
        result.outcome = PathOutcome::out_of_memory;
        result.cells.clear();
    }
    return result;
}

}  // namespace

PathSearch search_path(const double* map, int32_t width, int32_t height, const PathRequest& request)
{
    return search(map, width, height, request);
}

PathSearch search_path(const int32_t* map, int32_t width, int32_t height, const PathRequest& request)
{
    return search(map, width, height, request);
}
