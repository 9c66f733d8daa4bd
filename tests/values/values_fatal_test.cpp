// Bad indices, appends to a table, oversized arrays and reading past the data list end the
// program: exit code 0, the error code on the debug end lines of the log.
#include "support/child_process.h"

#include <gtest/gtest.h>

TEST(ValuesFatal, EachEndsTheProgramWithItsErrorCode)
{
    struct Case {
        const char* mode;
        int code;
    } cases[] = {
        {"index_past_end", 9},  {"index_before_start", 9},   {"second_index", 9},
        {"unused_dimension", 9}, {"emptied", 9},              {"never_dimensioned", 9},
        {"append_two_dimensions", 8}, {"append_hole_in_sizes", 8}, {"too_large", 7},
        {"read_past_data", 20},
        {"no_data_list", 20},
    };
    for (const Case& c : cases) {
        ChildResult result = run_child(test_program_path("values_fatal"), {{"VALUES_MODE", c.mode}});
        EXPECT_EQ(result.exit_code, 0) << c.mode;
        EXPECT_NE(result.output.find("started"), std::string::npos) << c.mode;
        EXPECT_EQ(result.output.find("not reached"), std::string::npos) << c.mode;
        std::string log = read_file(result.temp_dir + "ErrorLog.txt");
        std::string end_lines = "-End On Line\r\n" + std::to_string(c.code) + "\r\n";
        EXPECT_NE(log.find(end_lines), std::string::npos) << c.mode << ": " << log;
        EXPECT_NE(log.find("mrl is shut down"), std::string::npos) << c.mode;
    }
}

TEST(ValuesFatal, DataReadsBeforeTheEndGiveTheirItems)
{
    ChildResult result = run_child(test_program_path("values_fatal"), {{"VALUES_MODE", "read_past_data"}});
    EXPECT_NE(result.output.find("7.5 12\n"), std::string::npos) << result.output;
}
