// Typed input lines driven by real key presses on a private display.
#include "support/child_process.h"
#include "support/private_display.h"

#include <gtest/gtest.h>

TEST(LineInput, TypedKeysEditTheLineUntilEnter)
{
    PrivateDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "Xvfb did not start";
    ChildResult result = run_child(test_program_path("line_input"),
                                   {{"DISPLAY", display.name()}, {"MARLUNE_NO_MESSAGE_BOX", "1"}}, 60);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // "ab" + "x", four Backspaces (the last on an empty line), then "42".
    EXPECT_NE(result.output.find("text [42]\ninteger 17\nnumber 2.5\n"), std::string::npos) << result.output;
}
