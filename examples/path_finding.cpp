// Path finding: a cost map of 32 × 24 cells drawn as coloured squares, and the cheapest path
// from the cell under the mouse to a target, searched again whenever either of them moves.
//
//   example_path_finding
//
// Left button: put the target under the mouse. 1, 2, 3: the cheapest path, A*, greedy.
// Esc: quit. Each new path is also written to standard output.
#include "marlune.h"

namespace {

constexpr int cells_x = 32, cells_y = 24, cell_size = 20;

// What a cell costs to enter. 0 (or less) is a wall the path cannot cross; the search charges
// value / largest value + 1 for every other cell, so a road is cheaper than a swamp but never free.
constexpr double wall = 0, road = 1, grass = 4, swamp = 12;

DoubleArray map;   // map(x, y): the cost of each cell
DoubleArray path;  // path(i, 0), path(i, 1): the cells of the path, the start first
int32_t path_cells = 0;
double path_cost = 0;
int start_x = -1, start_y = -1;
int target_x = 27, target_y = 19;
double weight = 0.5;  // 0: cheapest path, 0.5: A*, 1: greedy (fast, but not always cheapest)

// Colours are red + 256 × green + 65536 × blue.
double rgb(int red, int green, int blue)
{
    return red + 256.0 * green + 65536.0 * blue;
}

double cell_colour(double cost)
{
    if (cost == wall) return rgb(40, 40, 48);
    if (cost == road) return rgb(200, 190, 150);
    if (cost == grass) return rgb(70, 150, 60);
    return rgb(50, 90, 110);
}

// The same map on every run: grass, a few swamps, two roads and walls with gaps in them.
void make_map()
{
    map.dimension(cells_x, cells_y);
    seed_random(11);
    for (int y = 0; y < cells_y; ++y)
        for (int x = 0; x < cells_x; ++x) map(x, y) = grass;
    for (int blob = 0; blob < 7; ++blob) {
        int cx = random_integer(cells_x - 1), cy = random_integer(cells_y - 1), r = 2 + random_integer(2);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if (x >= 0 && y >= 0 && x < cells_x && y < cells_y && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    map(x, y) = swamp;
    }
    for (int x = 0; x < cells_x; ++x) map(x, 12) = road;
    for (int y = 0; y < cells_y; ++y) map(9, y) = road;
    for (int x = 4; x < 30; ++x)
        if (x % 9 != 0) map(x, 6) = wall;
    for (int y = 8; y < 23; ++y)
        if (y != 12 && y != 17) map(20, y) = wall;
    map(target_x, target_y) = road;
}

// The cost the search minimised: every cell entered after the start.
double cost_of_path()
{
    double largest = 0;
    for (int y = 0; y < cells_y; ++y)
        for (int x = 0; x < cells_x; ++x)
            if (map(x, y) > largest) largest = map(x, y);
    double cost = 0;
    for (int i = 1; i < path_cells; ++i) cost += map(int(path(i, 0)), int(path(i, 1))) / largest + 1;
    return cost;
}

void search()
{
    path_cells = find_path(map, path, weight, start_x, start_y, target_x, target_y);
    path_cost = cost_of_path();
    console_write(StringValue("path from ") + start_x + "," + start_y + " to " + target_x + "," + target_y +
                  " weight " + weight + ": " + path_cells + " cells, cost " + format_fixed(0, 3, path_cost) +
                  "\n");
}

void draw()
{
    for (int y = 0; y < cells_y; ++y)
        for (int x = 0; x < cells_x; ++x)
            draw_rectangle(x * cell_size, y * cell_size, cell_size - 1, cell_size - 1, cell_colour(map(x, y)));
    // The path as a line through the cells' centres, with a dot on each cell.
    for (int i = 0; i < path_cells; ++i) {
        double x = path(i, 0) * cell_size + cell_size / 2, y = path(i, 1) * cell_size + cell_size / 2;
        draw_rectangle(x - 3, y - 3, 6, 6, rgb(255, 230, 0));
        if (i > 0)
            draw_line(path(i - 1, 0) * cell_size + cell_size / 2, path(i - 1, 1) * cell_size + cell_size / 2, x, y,
                      rgb(255, 230, 0));
    }
    draw_rectangle(target_x * cell_size + 3, target_y * cell_size + 3, cell_size - 7, cell_size - 7, rgb(230, 40, 40));
    StringValue line = path_cells > 0 ? StringValue("") + path_cells + " cells, cost " + format_fixed(0, 2, path_cost)
                                      : StringValue("no path");
    const char* names[3] = {"cheapest", "A*", "greedy"};
    line = line + "   weight " + weight + " (" + names[int(weight * 2)] + ")   1/2/3: weight  click: target";
    draw_rectangle(0, cells_y * cell_size, cells_x * cell_size, 20, rgb(0, 0, 0));
    print_text(line, 4, cells_y * cell_size + 3, 1);
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = cells_x * cell_size;
    engine.screen_height = cells_y * cell_size + 20;
    engine.frame_rate_limit = 60;
    engine.window_title = "Path finding";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    open_console();  // standard output line by line, so what the program writes shows at once
    make_map();
    clear_screen(0);
    for (;;) {
        double mouse_x, mouse_y, left, right;
        mouse_state(&mouse_x, &mouse_y, &left, &right);
        int x = int(mouse_x) / cell_size, y = int(mouse_y) / cell_size;
        bool on_map = x >= 0 && y >= 0 && x < cells_x && y < cells_y;
        bool changed = false;
        if (on_map && left != 0 && map(x, y) != wall && (x != target_x || y != target_y)) {
            target_x = x, target_y = y;
            changed = true;
        }
        // PC scan codes: 2, 3, 4 are the keys 1, 2, 3.
        for (int key = 2; key <= 4; ++key)
            if (key_down(key) != 0 && weight != (key - 2) * 0.5) {
                weight = (key - 2) * 0.5;
                changed = true;
            }
        if (on_map && (x != start_x || y != start_y)) {
            start_x = x, start_y = y;
            changed = true;
        }
        if (changed && start_x >= 0) search();
        draw();
        present_frame();
    }
}
