// The path-finding command: its set-up rules, costs, tie order and result array, and the search
// against the literal planner on random maps.
#include "literal_planner.h"
#include "path/path_commands.h"
#include "path/path_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

struct Cell {
    int32_t x, y;
    bool operator==(const Cell&) const = default;
};

// Rows of text, one character per cell: '.' passable (1), '#' blocked (0), a digit its value.
DoubleArray map_from(const std::vector<std::string>& rows)
{
    DoubleArray map;
    map.dimension(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            char c = rows[y][x];
            // A digit keeps its value, so '0' blocks just like '#'. The width comes from the first
            // row, and x runs along a row.
            map(static_cast<int32_t>(x), static_cast<int32_t>(y)) = c == '.' ? 1 : c == '#' ? 0 : c - '0';
        }
    return map;
}

template <typename Result> std::vector<Cell> cells_of(const Result& result)
{
    std::vector<Cell> cells;
    // Each result row is one cell, with x in column 0 and y in column 1. The template reads
    // DoubleArray and IntegerArray results alike.
    for (int32_t i = 0; i < result.size(0); ++i)
        cells.push_back({static_cast<int32_t>(result(i, 0)), static_cast<int32_t>(result(i, 1))});
    return cells;
}

std::string text_of(const std::vector<Cell>& cells)
{
    std::string text;
    // Paths are compared as text so that failures print them readably: (0,0) then (1,0) gives
    // "(0,0)(1,0)".
    for (const Cell& c : cells) text += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return text;
}

double cost_of(const DoubleArray& map, double value)
{
    double largest = 0;
    // Uses the same scaling as the planners. largest starts at 0, and with largest 8 a value of 4
    // costs 4 / 8 + 1 = 1.5.
    for (int32_t i = 0; i < map.count(); ++i) largest = std::max(largest, map.data()[i]);
    return value / largest + 1;
}

// Cost of entering every cell after the start, four-way.
double path_cost(const DoubleArray& map, const std::vector<Cell>& cells)
{
    double total = 0;
    // The start cell is not charged, and there is no diagonal factor, so only four-way paths are
    // costed.
    for (size_t i = 1; i < cells.size(); ++i) total += cost_of(map, map(cells[i].x, cells[i].y));
    return total;
}

// The least four-way cost by a plain Dijkstra search in doubles; infinity when unreachable.
double least_cost(const DoubleArray& map, Cell start, Cell goal)
{
    int32_t width = map.size(0), height = map.size(1);
    std::vector<double> best(static_cast<size_t>(width * height), std::numeric_limits<double>::infinity());
    using Item = std::pair<double, int32_t>;
    // std::greater<> turns the queue into a min-heap, so the cheapest pending cell comes out
    // first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    best[start.x + start.y * width] = 0;
    queue.push({0, start.x + start.y * width});
    while (!queue.empty()) {
        auto [g, cell] = queue.top();
        queue.pop();
        // Stale entries, superseded by a cheaper push, are skipped rather than removed.
        if (g > best[cell]) continue;
        int32_t x = cell % width, y = cell / width;
        const int32_t dx[4] = {0, 1, -1, 0}, dy[4] = {-1, 0, 0, 1};
        for (int i = 0; i < 4; ++i) {
            int32_t nx = x + dx[i], ny = y + dy[i];
            // The start is expanded even when blocked, as in the planners; only entered cells must
            // be above zero.
            if (nx < 0 || ny < 0 || nx >= width || ny >= height || map(nx, ny) <= 0) continue;
            double next = g + cost_of(map, map(nx, ny));
            if (next < best[nx + ny * width]) {
                best[nx + ny * width] = next;
                queue.push({next, nx + ny * width});
            }
        }
    }
    return best[goal.x + goal.y * width];
}

}  // namespace

TEST(FindPath, PathsOnSmallMaps)
{
    // Each case pairs a map and weight with the exact expected path. With all ones, every step
    // costs 1 / 1 + 1 = 2. In the cost cases '1' costs 1.5 and '2' costs 2, so the short way costs
    // 4 * 2 + 1.5 = 9.5 against 7 * 1.5 = 10.5 round the top. On the wide map, 8 * 2 + 1.5 = 17.5
    // loses to 11 * 1.5 = 16.5.
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        double weight;
        Cell start, goal;
        std::vector<Cell> path;
    } cases[] = {
        {"3 x 3 of ones: straight moves only, along the top first", {"...", "...", "..."}, 0.5, {0, 0}, {2, 2},
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"same map by cost alone", {"...", "...", "..."}, 0, {0, 0}, {2, 2},
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        // Two equal ways round a block: the right neighbour is tried before the left, and among
        // equal f the cell found first is expanded first.
        {"right before left", {"...", ".#.", "..."}, 0, {1, 0}, {1, 2},
         {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}}},
        {"up before down", {"...", ".#.", "..."}, 0, {0, 1}, {2, 1},
         {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {"a blocked start does not stop the search", {"#.."}, 0.5, {0, 0}, {2, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        // Costs are v / vmax + 1: four cells of 2 (cost 2 each) beat a detour through six cells
        // of 1 (cost 1.5 each), eight cells of 2 do not. Raw values would take the detour both
        // times; the scale of the values does not matter.
        {"costs 1.5 and 2: short way", {"111111", "122221", "######"}, 0, {0, 1}, {5, 1},
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"costs 1.5 and 2, values scaled", {"444444", "488884", "######"}, 0, {0, 1}, {5, 1},
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {"costs 1.5 and 2: detour", {"1111111111", "1222222221", "##########"}, 0, {0, 1}, {9, 1},
         {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {9, 1}}},
    };
    for (const Case& c : cases) {
        DoubleArray map = map_from(c.rows);
        DoubleArray result;
        int32_t n = find_path(map, result, c.weight, c.start.x, c.start.y, c.goal.x, c.goal.y);
        EXPECT_EQ(n, static_cast<int32_t>(c.path.size())) << c.what;
        EXPECT_EQ(result.size(1), 2) << c.what;
        EXPECT_EQ(text_of(cells_of(result)), text_of(c.path)) << c.what;
    }
}

TEST(FindPath, NoPathEmptiesTheResult)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        double wall_value;  // written over every '#'
    } cases[] = {
        {"wall of zeros", {"..#..", "..#..", "..#.."}, 0},
        {"wall of negative values", {"..#..", "..#..", "..#.."}, -3},
        {"wall of not-a-number", {"..#..", "..#..", "..#.."}, nan},
        {"wall of infinity", {"..#..", "..#..", "..#.."}, inf},
        {"blocked goal", {"....#"}, 0},
    };
    for (const Case& c : cases) {
        DoubleArray map = map_from(c.rows);
        // map_from already set the '#' cells to 0. They are overwritten so that each wall value is
        // tried on the same layout.
        for (int32_t y = 0; y < map.size(1); ++y)
            for (int32_t x = 0; x < map.size(0); ++x)
                if (c.rows[y][x] == '#') map(x, y) = c.wall_value;
        DoubleArray result;
        // The result is pre-sized so the test can see it cleared: no path leaves it with no
        // dimensions at all, not just no rows.
        result.dimension(3, 2);
        // The goal is the top-right cell. It lies across the wall in the first four maps and is
        // the blocked cell itself in the last.
        EXPECT_EQ(find_path(map, result, 0.5, 0, 0, map.size(0) - 1, 0), 0) << c.what;
        EXPECT_EQ(result.size(0), 0) << c.what;
        EXPECT_EQ(result.dimensions(), 0) << c.what;
    }
}

TEST(FindPath, NothingSearchedLeavesTheResultAlone)
{
    DoubleArray map = map_from({"...", "...", "..."});
    DoubleArray flat;
    flat.dimension(9);
    struct Case {
        const char* what;
        const DoubleArray* map;
        // Coordinates are doubles, so values such as 1e30 are given to find_path as they are.
        double start_x, start_y, goal_x, goal_y;
    } cases[] = {
        {"start = goal", &map, 1, 1, 1, 1},
        {"start left of the map", &map, -1, 0, 2, 2},
        {"goal below the map", &map, 0, 0, 2, 3},
        {"goal right of the map", &map, 0, 0, 3, 0},
        {"goal at a huge coordinate", &map, 0, 0, 1e30, 0},
        {"one-dimensional map", &flat, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        IntegerArray result;
        result.dimension(2, 2);
        // A marked value in a pre-sized result shows that a request rejected before any search
        // leaves the result untouched, unlike a search that finds no path.
        result(1, 1) = 7;
        EXPECT_EQ(find_path(*c.map, result, 0.5, c.start_x, c.start_y, c.goal_x, c.goal_y), 0) << c.what;
        EXPECT_EQ(result.size(0), 2) << c.what;
        EXPECT_EQ(result(1, 1), 7) << c.what;
    }
}

TEST(FindPath, IntegerAndDoubleArraysAgree)
{
    DoubleArray doubles = map_from({"1.3.", ".#9.", "2..#", "..5."});
    IntegerArray integers;
    integers.dimension(4, 4);
    // map_from writes only whole numbers 0 to 9, so the cast keeps every value and both maps are
    // equal.
    for (int32_t i = 0; i < 16; ++i) integers.data()[i] = static_cast<int32_t>(doubles.data()[i]);
    DoubleArray expected;
    // The double-map, double-result run sets the 7-cell path that every other pairing of map and
    // result type must repeat.
    ASSERT_EQ(find_path(doubles, expected, 0.3, 0, 0, 3, 3), 7);

    IntegerArray integer_result;
    DoubleArray double_result;
    EXPECT_EQ(find_path(integers, integer_result, 0.3, 0, 0, 3, 3), 7);
    EXPECT_EQ(text_of(cells_of(integer_result)), text_of(cells_of(expected)));
    EXPECT_EQ(find_path(integers, double_result, 0.3, 0, 0, 3, 3), 7);
    EXPECT_EQ(text_of(cells_of(double_result)), text_of(cells_of(expected)));
    EXPECT_EQ(find_path(doubles, integer_result, 0.3, 0, 0, 3, 3), 7);
    EXPECT_EQ(text_of(cells_of(integer_result)), text_of(cells_of(expected)));
}

TEST(FindPath, MapMayBeTheResult)
{
    DoubleArray map = map_from({"....", "###.", "....", ".###"});
    DoubleArray expected;
    int32_t n = find_path(map, expected, 0.5, 0, 0, 0, 3);
    ASSERT_EQ(n, 10);
    // The same array serves as both map and result, yet the path must equal the one written to a
    // separate array: (0,0) to (3,0), down to (3,2), back to (0,2), then (0,3), 10 cells in all.
    EXPECT_EQ(find_path(map, map, 0.5, 0, 0, 0, 3), n);
    EXPECT_EQ(text_of(cells_of(map)), text_of(cells_of(expected)));
}

TEST(FindPath, GreedyWeightMayTakeALongerWay)
{
    // From (5, 3) to (3, 2): by cost alone the way runs down and round below (6 cells); by
    // distance alone the search climbs towards the goal's row first and goes round the top of
    // both walls (10 cells).
    DoubleArray map = map_from({"#.....", "#..#..", "#...#.", "..#.#.", "#.#..."});
    DoubleArray cheapest, greedy;
    // By cost alone every step costs 2, so the 6-cell way through (5,4), (4,4), (3,4) and (3,3)
    // costs 10, which must equal the Dijkstra least.
    EXPECT_EQ(find_path(map, cheapest, 0, 5, 3, 3, 2), 6);
    EXPECT_NEAR(path_cost(map, cells_of(cheapest)), least_cost(map, {5, 3}, {3, 2}), 1e-3);
    // Weight 1 orders by distance alone, so this path's cost is not checked against the least.
    EXPECT_EQ(find_path(map, greedy, 1, 5, 3, 3, 2), 10);
}

TEST(PathSearch, DiagonalStepsNeverCutCorners)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<Cell> path;
    } cases[] = {
        {"open corner: one diagonal step", {"..", ".."}, {{0, 0}, {1, 1}}},
        {"one side blocked: round it", {".#", ".."}, {{0, 0}, {0, 1}, {1, 1}}},
        {"other side blocked: round it", {"..", "#."}, {{0, 0}, {1, 0}, {1, 1}}},
        {"both sides blocked: no way through", {".#", "#."}, {}},
    };
    for (const Case& c : cases) {
        DoubleArray map = map_from(c.rows);
        // Only the goal and diagonal moves are set. The expected paths begin at (0,0), and cells
        // come back as x + y * 2, decoded below with % 2 and / 2.
        PathRequest request;
        request.goal_x = 1;
        request.goal_y = 1;
        request.diagonal_moves = true;
        PathSearch search = search_path(map.data(), 2, 2, request);
        // With both side cells blocked the diagonal is refused and no straight way exists, so the
        // outcome is no_path with no cells.
        EXPECT_EQ(search.outcome, c.path.empty() ? PathOutcome::no_path : PathOutcome::found) << c.what;
        std::vector<Cell> cells;
        for (int32_t cell : search.cells) cells.push_back({cell % 2, cell / 2});
        EXPECT_EQ(text_of(cells), text_of(c.path)) << c.what;
    }
}

// The engine's search and the literal planner walk the same cells in the same order on random
// maps; with weight 0 the path's cost is the least there is.
TEST(PathSearch, SameAsTheLiteralPlannerOnRandomMaps)
{
    // The fixed seed keeps the rounds repeatable with a given standard library.
    std::mt19937 random(20261213);
    int found = 0;
    for (int round = 0; round < 400; ++round) {
        int32_t width = 1 + static_cast<int32_t>(random() % 64);
        int32_t height = 1 + static_cast<int32_t>(random() % 64);
        // The wall share runs from 0 to 0.44, and the other cells take whole values 1 to levels.
        double walls = (random() % 45) / 100.0;
        int32_t levels = 1 + static_cast<int32_t>(random() % 9);
        DoubleArray map;
        map.dimension(width, height);
        for (int32_t i = 0; i < width * height; ++i)
            map.data()[i] = std::uniform_real_distribution<>(0, 1)(random) < walls ? 0 : 1 + random() % levels;
        // Rounds cycle through weight 0 (cost alone), 0.5, 1 (distance alone) and one random
        // weight.
        const double weights[] = {0, 0.5, 1, std::uniform_real_distribution<>(0, 1)(random)};
        PathRequest request;
        request.weight = weights[round % 4];
        // Diagonals are on in rounds 4, 9, 14 and so on. diagonal_cost is off only when round % 10
        // == 4, so rounds 4, 14 and so on take unit diagonals, while rounds 9, 19 and so on take
        // the square root of 2.
        request.diagonal_moves = round % 5 == 4;
        request.diagonal_cost = round % 10 != 4;
        // Start and goal may coincide, so the case where no search runs is compared too.
        request.start_x = static_cast<int32_t>(random() % width);
        request.start_y = static_cast<int32_t>(random() % height);
        request.goal_x = static_cast<int32_t>(random() % width);
        request.goal_y = static_cast<int32_t>(random() % height);
        std::string what = "round " + std::to_string(round) + " weight " + std::to_string(request.weight);

        PathSearch engine = search_path(map.data(), width, height, request);
        PathSearch literal = literal_search_path(map.data(), width, height, request);
        ASSERT_EQ(engine.outcome, literal.outcome) << what;
        // Cells must match exactly, which needs the same tie order in both searches, and expanded
        // must match as well.
        ASSERT_EQ(engine.cells, literal.cells) << what;
        EXPECT_EQ(engine.expanded, literal.expanded) << what;
        if (engine.outcome != PathOutcome::found) continue;
        ++found;
        // Only weight-0, four-way rounds are checked for least cost, because path_cost and
        // least_cost know no diagonal steps. The 1e-3 tolerance allows for the literal planner's
        // float costs.
        if (request.weight == 0 && !request.diagonal_moves) {
            std::vector<Cell> cells;
            for (int32_t cell : engine.cells) cells.push_back({cell % width, cell / width});
            Cell start{request.start_x, request.start_y}, goal{request.goal_x, request.goal_y};
            EXPECT_NEAR(path_cost(map, cells), least_cost(map, start, goal), 1e-3) << what;
        }
    }
    // Most maps must have a path, or the comparison says little.
    EXPECT_GT(found, 200);
}
