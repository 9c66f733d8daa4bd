// Path finding on maps of 256^2, 1024^2 and 2048^2 cells (map 0: open ground of varied costs, 1: the
// same with 30 % random walls, 2: a maze of corridors) at weights 0, 0.5 and 1: the find_path command
// against two references in the same run, the literal planner of the tests (sorted ring buffer,
// linear open-list search, hashed closed set; 256^2 only, larger maps take minutes) and a
// textbook search over std::priority_queue on the same costs. "per_cell" is the time per expanded
// cell.
#include "../tests/path/literal_planner.h"
#include "path/path_commands.h"
#include "path/path_search.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace {

enum MapKind { open_ground, random_walls, maze };

struct BenchMap {
    DoubleArray values;
    int32_t size = 0;
    int32_t goal = 0;   // goal x = goal y; the start is (0, 0)
};

// Corridors on even cells carved by a depth-first walk from (0, 0), so there is exactly one way
// between any two corridor cells.
void carve_maze(DoubleArray& map, int32_t size, std::mt19937& random)
{
    std::fill(map.data(), map.data() + map.count(), 0.0);
    int32_t rooms = size / 2;
    std::vector<uint8_t> seen(static_cast<size_t>(rooms) * rooms);
    std::vector<std::pair<int32_t, int32_t>> stack = {{0, 0}};
    seen[0] = 1;
    map(0, 0) = 1;
    const int32_t dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        int options[4], n = 0;
        for (int i = 0; i < 4; ++i) {
            int32_t nx = x + dx[i], ny = y + dy[i];
            if (nx >= 0 && ny >= 0 && nx < rooms && ny < rooms && !seen[nx + ny * rooms]) options[n++] = i;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        int i = options[random() % n];
        int32_t nx = x + dx[i], ny = y + dy[i];
        seen[nx + ny * rooms] = 1;
        map(2 * x + dx[i], 2 * y + dy[i]) = 1;
        map(2 * nx, 2 * ny) = 1;
        stack.push_back({nx, ny});
    }
}

void scatter_ground(BenchMap& map, MapKind kind, std::mt19937& random)
{
    const int32_t size = map.size;
    for (int32_t i = 0; i < size * size; ++i) {
        bool wall = kind == random_walls && random() % 100 < 30;
        map.values.data()[i] = wall ? 0 : 1 + random() % 9;
    }
    // Clear ground round both ends so neither is walled in.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            map.values(x, y) = 1;
            map.values(size - 1 - x, size - 1 - y) = 1;
        }
}

// Random walls may still cut the corners apart: scattered again until a path joins them.
const BenchMap& bench_map(int32_t size, MapKind kind)
{
    static std::map<std::pair<int32_t, int>, BenchMap> maps;
    BenchMap& map = maps[{size, kind}];
    if (map.size != 0) return map;
    std::mt19937 random(static_cast<uint32_t>(size * 3 + kind));
    map.size = size;
    map.values.dimension(size, size);
    if (kind == maze) {
        carve_maze(map.values, size, random);
        map.goal = size - 2;
        return map;
    }
    map.goal = size - 1;
    PathRequest request{0, 0, map.goal, map.goal, 0.5};
    do scatter_ground(map, kind, random);
    while (search_path(map.values.data(), size, size, request).outcome != PathOutcome::found);
    return map;
}

// The textbook form: a binary heap of (f, cell) pairs, stale pairs skipped, every cell's state in
// arrays of the map's size, no reopening of expanded cells.
int64_t textbook_search(const DoubleArray& map, int32_t goal_x, int32_t goal_y, double weight, std::vector<int32_t>& path)
{
    const int32_t width = map.size(0), height = map.size(1);
    const size_t count = static_cast<size_t>(width) * height;
    const double* values = map.data();
    double largest = 0;
    for (size_t i = 0; i < count; ++i) largest = std::max(largest, values[i]);
    std::vector<float> cost(count);
    for (size_t i = 0; i < count; ++i) cost[i] = values[i] > 0 ? static_cast<float>(values[i] / largest + 1) : -1;
    std::vector<float> g(count, std::numeric_limits<float>::infinity());
    std::vector<int32_t> parent(count, -1);
    std::vector<uint8_t> closed(count);
    using Item = std::pair<float, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const float w = static_cast<float>(weight);
    const int32_t goal = goal_x + goal_y * width;
    g[0] = 0;
    open.push({0, 0});
    int64_t expanded = 0;
    path.clear();
    while (!open.empty()) {
        int32_t cell = open.top().second;
        open.pop();
        if (closed[cell]) continue;
        closed[cell] = 1;
        ++expanded;
        if (cell == goal) {
            for (int32_t c = goal; c >= 0; c = parent[c]) path.push_back(c);
            break;
        }
        const int32_t x = cell % width, y = cell / width;
        const int32_t dx[4] = {0, 1, -1, 0}, dy[4] = {-1, 0, 0, 1};
        for (int i = 0; i < 4; ++i) {
            int32_t nx = x + dx[i], ny = y + dy[i];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            int32_t next = nx + ny * width;
            if (cost[next] < 0 || closed[next]) continue;
            float next_g = g[cell] + cost[next];
            if (next_g >= g[next]) continue;
            g[next] = next_g;
            parent[next] = cell;
            float h = static_cast<float>(std::abs(goal_x - nx) + std::abs(goal_y - ny));
            open.push({(h - next_g) * w + next_g, next});
        }
    }
    return expanded;
}

void report(benchmark::State& state, int64_t expanded, size_t path_length)
{
    state.counters["expanded"] = static_cast<double>(expanded);
    state.counters["path"] = static_cast<double>(path_length);
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(expanded) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FindPath(benchmark::State& state)
{
    const BenchMap& map = bench_map(static_cast<int32_t>(state.range(0)), static_cast<MapKind>(state.range(1)));
    const double weight = state.range(2) / 100.0;
    DoubleArray result;
    int32_t length = 0;
    for (auto _ : state) length = find_path(map.values, result, weight, 0, 0, map.goal, map.goal);
    // The command does not report its expansions; the same search does.
    PathRequest request{0, 0, map.goal, map.goal, weight};
    PathSearch search = search_path(map.values.data(), map.size, map.size, request);
    if (length == 0 || search.cells.size() != static_cast<size_t>(length)) state.SkipWithError("no path");
    report(state, search.expanded, static_cast<size_t>(length));
}

void BM_Literal(benchmark::State& state)
{
    const BenchMap& map = bench_map(static_cast<int32_t>(state.range(0)), static_cast<MapKind>(state.range(1)));
    PathRequest request{0, 0, map.goal, map.goal, state.range(2) / 100.0};
    PathSearch search;
    for (auto _ : state) search = literal_search_path(map.values.data(), map.size, map.size, request);
    if (search.outcome != PathOutcome::found) state.SkipWithError("no path");
    report(state, search.expanded, search.cells.size());
}

void BM_Textbook(benchmark::State& state)
{
    const BenchMap& map = bench_map(static_cast<int32_t>(state.range(0)), static_cast<MapKind>(state.range(1)));
    std::vector<int32_t> path;
    int64_t expanded = 0;
    for (auto _ : state) expanded = textbook_search(map.values, map.goal, map.goal, state.range(2) / 100.0, path);
    if (path.empty()) state.SkipWithError("no path");
    report(state, expanded, path.size());
}

// Left out: weight 1 on random walls above 256^2. By distance alone, every cheaper way found to
// an expanded cell opens it again and the improvement ripples on; on 1024^2 that passes 50 million
// expansions without reaching the goal (the literal planner behaves the same, only slower).
void all_maps(benchmark::internal::Benchmark* b, std::vector<int64_t> sizes)
{
    b->ArgNames({"size", "map", "weight%"})->Unit(benchmark::kMillisecond);
    for (int64_t size : sizes)
        for (int kind : {open_ground, random_walls, maze})
            for (int percent : {0, 50, 100})
                if (!(kind == random_walls && percent == 100 && size > 256)) b->Args({size, kind, percent});
}

BENCHMARK(BM_FindPath)->Apply([](benchmark::internal::Benchmark* b) { all_maps(b, {256, 1024, 2048}); });
BENCHMARK(BM_Textbook)->Apply([](benchmark::internal::Benchmark* b) { all_maps(b, {256, 1024, 2048}); });
BENCHMARK(BM_Literal)->Apply([](benchmark::internal::Benchmark* b) { all_maps(b, {256}); });

}  // namespace
