// The environment, other programs and the file request dialog.
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "runtime/process_commands.h"
#include "support/child_process.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Environment, SetGetAndTheWholeBlock)
{
    // A set value reads back unchanged through get_environment.
    set_environment("MARLUNE_TEST_VARIABLE", "a value");
    EXPECT_STREQ(get_environment("MARLUNE_TEST_VARIABLE").c_str(), "a value");
    // An empty name returns the whole environment as one string, each variable written as
    // NAME=value and ended by a newline, so the last character is a newline.
    std::string block = get_environment("").c_str();
    EXPECT_NE(block.find("MARLUNE_TEST_VARIABLE=a value\n"), std::string::npos);
    EXPECT_EQ(block.back(), '\n');
    // After an empty value is set, the name reads back as an empty string.
    set_environment("MARLUNE_TEST_VARIABLE", "");
    EXPECT_STREQ(get_environment("MARLUNE_TEST_VARIABLE").c_str(), "");
}

TEST(RunProcess, ReportsExitCodesWhenWaiting)
{
    // code starts at -1 so the test can show that run_process wrote it.
    double code = -1;
    // With the second argument nonzero, run_process waits, returns 1 for a started program and
    // stores its exit status in code.
    EXPECT_EQ(run_process("exit 7", 1, 0, &code), 1);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(run_process("true", 1, 1, &code), 1);
    EXPECT_EQ(code, 0);
    code = -1;
    // Without waiting it still returns 1, but code is set to 0 instead of the exit status.
    EXPECT_EQ(run_process("exit 3", 0, 0, &code), 1);
    EXPECT_EQ(code, 0);  // not waited for: stays 0
}

TEST(RunProcess, AProgramThatCannotStartGivesZero)
{
    std::string directory = make_private_directory();
    std::ofstream(directory + "not_executable") << "#!/bin/sh\nexit 0\n";
    // Four ways a program fails to start: a name not on PATH, a missing path, a file without
    // execute permission, and a directory.
    const std::string cases[] = {"marlune_no_such_program --flag", directory + "missing", directory + "not_executable",
                                 directory};
    for (const std::string& line : cases) {
        // Waiting and not waiting must both return 0 and leave code at 0.
        for (double wait : {1.0, 0.0}) {
            double code = -1;
            EXPECT_EQ(run_process(line.c_str(), wait, 0, &code), 0) << line << " wait " << wait;
            EXPECT_EQ(code, 0) << line;
        }
    }
    // A line with shell syntax is the shell's to run, its fallback included.
    double code = -1;
    // The shell runs the whole line, so the missing program's failure is followed by exit 5, and
    // run_process returns 1.
    EXPECT_EQ(run_process("marlune_no_such_program 2>/dev/null || exit 5", 1, 0, &code), 1);
    EXPECT_EQ(code, 5);
}

TEST(RunProcess, WithoutWaitingTheChildStillRuns)
{
    std::string marker = make_private_directory() + "ran";
    double code = 0;
    ASSERT_EQ(run_process(StringValue("sleep 0.1; touch ") + marker.c_str(), 0, 1, &code), 1);
    // run_process returned before the child's sleep ended, so the marker is polled up to 100 × 20
    // ms, about 2 s.
    for (int i = 0; i < 100 && access(marker.c_str(), F_OK) != 0; ++i) sleep_ms(20);
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

TEST(FileRequest, WithoutADialogProgramNothingIsChosen)
{
    std::string saved = getenv("PATH");
    // With PATH pointing nowhere no dialog program can be found, and file_request answers NO_FILE.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_STREQ(file_request(1, "Images|*.png;*.bmp").c_str(), "NO_FILE");
    setenv("PATH", saved.c_str(), 1);
}

TEST(FileRequest, TheDialogsChoiceComesBackWithForwardSlashes)
{
    // A stand-in dialog program that answers with a Windows-style path.
    std::string bin = make_private_directory();
    // A script named zenity goes first on PATH and answers with a backslash path; file_request
    // turns every backslash into a forward slash.
    std::ofstream(bin + "zenity") << "#!/bin/sh\necho 'C:\\games\\save.png'\n";
    ASSERT_EQ(chmod((bin + "zenity").c_str(), 0755), 0);
    std::string saved = getenv("PATH");
    setenv("PATH", (bin + ":" + saved).c_str(), 1);
    EXPECT_STREQ(file_request(0, "Images|*.png;*.bmp").c_str(), "C:/games/save.png");
    // Rewriting the file keeps its execute mode. The script now exits 1, so a failed dialog, even
    // with an empty filter, also gives NO_FILE.
    std::ofstream(bin + "zenity") << "#!/bin/sh\nexit 1\n";
    EXPECT_STREQ(file_request(1, "").c_str(), "NO_FILE");
    setenv("PATH", saved.c_str(), 1);
}
