// The value commands that cannot continue: each ends the program through the end command.
// VALUES_MODE picks the command; debug mode is on so the error log shows the code it ended with.
#include "marlune.h"

#include <cstdio>

namespace {

const DataItem items[] = {{7.5, nullptr}, {0, "12abc"}};
DataList list = {items, 2, 0};

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 320;
    engine.screen_height = 240;
    engine.debug_mode = 1;
    engine.window_title = "values";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    StringValue mode = get_environment("VALUES_MODE");
    std::printf("started\n");
    std::fflush(stdout);
    DoubleArray array;
    if (mode == "index_past_end") {
        array.dimension(3);
        array(3) = 1;
    } else if (mode == "index_before_start") {
        array.dimension(3);
        array(-4) = 1;
    } else if (mode == "second_index") {
        array.dimension(3, 2);
        array(0, 2) = 1;
    } else if (mode == "unused_dimension") {
        array.dimension(3);
        array(0, 1) = 1;
    } else if (mode == "emptied") {
        array.dimension(0);
        array(0) = 1;
    } else if (mode == "never_dimensioned") {
        array(0) = 1;
    } else if (mode == "append_two_dimensions") {
        array.dimension(2, 2);
        array.append(1);
    } else if (mode == "append_hole_in_sizes") {
        array.dimension(5, 0, 3);  // three dimensions although the second size is 0
        array.append(1);
    } else if (mode == "too_large") {
        array.dimension(65536, 65536);
    } else if (mode == "read_past_data") {
        restore_data(list);
        StringValue first = read_data_text();
        int32_t second = read_data_integer();
        std::printf("%s %d\n", first.c_str(), second);
        std::fflush(stdout);
        read_data_double();
    } else if (mode == "no_data_list") {
        read_data_text();
    }
    std::printf("not reached\n");
}
