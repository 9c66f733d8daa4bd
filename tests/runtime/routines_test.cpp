// Routines by name: exact, case-sensitive lookup in the program's table.
#include "runtime/program_commands.h"
#include "runtime/routines.h"

#include <gtest/gtest.h>

namespace {

// Counts calls to show_fps, so the test can see that call_by_name ran it exactly once.
int calls = 0;
double show_fps()
{
    ++calls;
    return 0;
}

// A table ends with an entry whose members are both null.
const RoutineEntry table[] = {{show_fps, "ShowFPS"}, {nullptr, nullptr}};
const RoutineEntry empty_table[] = {{nullptr, nullptr}};

}  // namespace

TEST(Routines, LookupIsExactAndCaseSensitive)
{
    set_routine_table(table);
    calls = 0;
    EXPECT_EQ(find_routine("ShowFPS"), &show_fps);
    EXPECT_EQ(find_routine("showfps"), nullptr);
    EXPECT_EQ(find_routine("ShowFPS "), nullptr);
    // Gives 1 when the routine was found and called, and 0 otherwise without calling anything.
    EXPECT_EQ(call_by_name("ShowFPS"), 1);
    EXPECT_EQ(call_by_name("showfps"), 0);
    EXPECT_EQ(calls, 1);
}

TEST(Routines, EmptyOrMissingTableFindsNothing)
{
    set_routine_table(empty_table);
    EXPECT_EQ(find_routine("ShowFPS"), nullptr);
    // A null table is accepted and finds nothing.
    set_routine_table(nullptr);
    EXPECT_EQ(call_by_name("MRL_ON_QUIT"), 0);
}
