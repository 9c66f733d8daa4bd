// The frame presentation closes a shadow pass the program left open.
#include "support/child_process.h"

#include <gtest/gtest.h>

TEST(ShadowFrame, PresentingClosesAnOpenShadowPass)
{
    ChildResult result = run_child(test_program_path("shadow_frame"), {{"MARLUNE_NO_MESSAGE_BOX", "1"}});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(result.output.find("before: pass 1 stencil 1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("after: pass 0 stencil 0\n"), std::string::npos) << result.output;
}
