// The spine as a whole process: start-up and end lines, debug end lines, assertion, quit routine,
// the debugger channel.
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The caller's environment entries are kept, and only SPINE_MODE is overwritten.
ChildResult run_spine(const std::string& mode, std::map<std::string, std::string> environment = {})
{
    environment["SPINE_MODE"] = mode;
    return run_child(test_program_path("spine"), environment);
}

// The driver warning of a software renderer (the tests run on one) is not part of these runs' story.
std::string error_log(const ChildResult& result)
{
    std::string log = read_file(result.temp_dir + "ErrorLog.txt");
    const std::string software = "*** OpenGL Software Emulation - update driver!\r\n";
    size_t at = log.find(software);
    // Only the first occurrence of the warning is removed.
    if (at != std::string::npos) log.erase(at, software.size());
    return log;
}

// The mode "plain" matches no branch in the spine program, so main returns straight after its
// first line.
TEST(Lifecycle, NormalRunWritesStartAndEndLinesAndExitsWithZero)
{
    ChildResult result = run_spine("plain");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(error_log(result), "Init GFX\r\nInit Finalized\r\nShut down MRL\r\nmrl is shut down\r\n");
    EXPECT_NE(result.output.find("main entered, error 0"), std::string::npos);
    EXPECT_NE(result.output.find("MRL_ON_QUIT offered"), std::string::npos);
}

// TMPDIR points the child at the directory that holds the stale log. The expected log contains
// only this run's lines.
TEST(Lifecycle, StartDeletesThePreviousRunsLog)
{
    std::string dir = make_private_directory();
    {
        std::ofstream old(dir + "ErrorLog.txt");
        old << "left over from an earlier run\r\n";
    }
    ChildResult result = run_spine("plain", {{"TMPDIR", dir}});
    EXPECT_EQ(error_log(result), "Init GFX\r\nInit Finalized\r\nShut down MRL\r\nmrl is shut down\r\n");
}

// In debug mode, a block headed "-End On Line" comes before the shutdown lines.
TEST(Lifecycle, DebugModeEndWritesThePositionLinesFirst)
{
    ChildResult result = run_spine("plain", {{"SPINE_DEBUG", "1"}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(error_log(result), "Init GFX\r\nInit Finalized\r\n-End On Line\r\n0\r\n-1\r\n0\r\n0\r\n"
                                 "Shut down MRL\r\nmrl is shut down\r\n");
}

// The second shutdown_engine must neither write shutdown lines again nor offer MRL_ON_QUIT again,
// and the program must continue past it.
TEST(Lifecycle, ShutdownTwiceReleasesOnceAndOffersQuitOnce)
{
    ChildResult result = run_spine("shutdown_twice");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(error_log(result), "Init GFX\r\nInit Finalized\r\nShut down MRL\r\nmrl is shut down\r\n");
    size_t first = result.output.find("MRL_ON_QUIT offered");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(result.output.find("MRL_ON_QUIT offered", first + 1), std::string::npos);
    EXPECT_NE(result.output.find("after two shutdowns"), std::string::npos);
}

// The assertion ends the program with exit code 0 and before "not reached" is printed.
TEST(Lifecycle, FailedAssertionEndsWithCodeZeroAndError21)
{
    std::string channel = make_private_directory() + "debugger.txt";
    ChildResult result = run_spine("assert", {{"MARLUNE_DEBUG_CHANNEL", channel}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("assert 1 passed"), std::string::npos);
    EXPECT_EQ(result.output.find("not reached"), std::string::npos);
    // A focus change on a busy display may add pause messages before it; the assertion's is last.
    std::string messages = read_file(channel);
    std::string expected = "TXAssertion: Value = 0\n";
    ASSERT_GE(messages.size(), expected.size());
    EXPECT_EQ(messages.substr(messages.size() - expected.size()), expected) << messages;
}

TEST(Lifecycle, FailedAssertionInDebugModeLogsCode21AndItsLine)
{
    ChildResult result = run_spine("assert", {{"SPINE_DEBUG", "1"}});
    EXPECT_EQ(result.exit_code, 0);
    // This block differs from the plain debug end by 21, 16, 17 and 2, and 17 and 2 are the values
    // given to set_source_position.
    EXPECT_EQ(error_log(result), "Init GFX\r\nInit Finalized\r\n-End On Line\r\n21\r\n16\r\n17\r\n2\r\n"
                                 "Shut down MRL\r\nmrl is shut down\r\n");
}

// Routine names are matched by exact case: "SayHello" runs and "sayhello" fails. Only the two
// failures shown are expected on the channel. debug_break(255) is written in lower-case hex as
// "BPff".
TEST(Lifecycle, DebuggerChannelCarriesTextAndBreakpoints)
{
    std::string channel = make_private_directory() + "debugger.txt";
    ChildResult result = run_spine("debugger", {{"MARLUNE_DEBUG_CHANNEL", channel}});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("hello from a routine"), std::string::npos);
    EXPECT_EQ(read_file(channel), "TXhello debugger\n"
                                  "TXCALLBYNAME \"sayhello\" *** failed ***\n"
                                  "TXCALLBYNAME \"MRL_ON_PAUSE\" *** failed ***\n"
                                  "BPff\n");
}

// Without MARLUNE_DEBUG_CHANNEL set, no "TX" message reaches the child's error output.
TEST(Lifecycle, NoChannelNoTracerMeansNoDebuggerOutput)
{
    ChildResult result = run_spine("debugger");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.errors.find("TX"), std::string::npos);
}

TEST(Lifecycle, CommandLineIsCapturedWholeAndReplaceable)
{
    ChildResult result = run_spine("command_line");
    EXPECT_NE(result.output.find("[" + test_program_path("spine") + "]"), std::string::npos);
    EXPECT_NE(result.output.find("[replaced]"), std::string::npos);
}

// Both spellings must yield the same pointer. The lookup in the missing module must reset its
// output to null even though it started non-null, and the failure must be logged.
TEST(Lifecycle, NativeImportCachesModulesByLowerCaseName)
{
    ChildResult result = run_spine("import");
    EXPECT_NE(result.output.find("first found, second found, same yes, missing null"), std::string::npos);
    EXPECT_NE(error_log(result).find("DECLARE module not found: no_such_module.so\r\n"), std::string::npos);
}

}  // namespace
