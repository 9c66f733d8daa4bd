// Channel errors a program cannot continue from end it with exit code 0 and the right last error.
#include "files_fixture.h"

namespace {

using FatalChannel = FilesTest;

// Each step runs in a child copy of the test program, so a program end does not end the test run.
// The child must exit with 0 and print the expected error number. Its output must not contain
// "survived". The ErrorLog.txt in its own temp folder must end with the shutdown lines, in that
// order.
TEST_F(FatalChannel, EndsTheProgramWithTheLastError)
{
    write_file(dir + "one_line.txt", "only\n");
    const struct {
        const char* step;
        int error;
    } cases[] = {
        {"channel_out_of_range", 7}, {"close_out_of_range", 7}, {"read_closed_channel", 3},
        {"line_past_end", 3},        {"short_disk_read", 3},    {"write_memory_channel", 3},
        {"position_out_of_range", 7}, {"seek_out_of_range", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ChildResult result =
            run_child(test_program_path("files"), {{"FILES_MODE", "fatal"}, {"FILES_STEP", c.step}, {"FILES_DIR", dir}});
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.output.find("survived"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("quit with error " + std::to_string(c.error) + "\n"), std::string::npos)
            << result.output;
        // run_child reports the child's temporary folder, where the error log is written.
        std::string log = read_file(result.temp_dir + "ErrorLog.txt");
        const std::string end = "Init Finalized\r\nShut down MRL\r\nmrl is shut down\r\n";
        // The size check comes first, so compare is never asked to start before the beginning of a
        // log shorter than the expected ending.
        EXPECT_TRUE(log.size() >= end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0) << log;
    }
    // A separate run of line_past_end checks that the file's one line was read and printed before
    // the read past the end failed.
    ChildResult result = run_child(test_program_path("files"),
                                   {{"FILES_MODE", "fatal"}, {"FILES_STEP", "line_past_end"}, {"FILES_DIR", dir}});
    EXPECT_NE(result.output.find("line [only]\n"), std::string::npos) << result.output;
}

}  // namespace
