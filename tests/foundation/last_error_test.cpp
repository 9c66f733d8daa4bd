// The last-error facility: codes, the line they were set on, and their texts.
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"

#include <gtest/gtest.h>

// Codes print with at least four digits and keep a leading minus; codes with no text, among them 8
// and 21, fall back to "unknown error".
TEST(LastError, TextsOfTheKnownCodesAndTheRest)
{
    struct Case {
        int32_t code;
        const char* text;
    } cases[] = {{0, "0000 success"},      {3, "0003 no such file"}, {7, "0007 out of memory"},
                 {9, "0009 out of bounds"}, {20, "0020 out of data"}, {21, "0021 unknown error"},
                 {8, "0008 unknown error"}, {12345, "12345 unknown error"}, {-3, "-0003 unknown error"}};
    for (const Case& c : cases) {
        set_last_error(c.code);
        EXPECT_STREQ(last_error_text().c_str(), c.text);
    }
}

// set_last_error copies engine.current_source_line; clearing zeroes only the code.
TEST(LastError, RecordsTheCurrentSourceLine)
{
    engine.current_source_line = 42;
    set_last_error(9);
    EXPECT_EQ(engine.last_error_code, 9);
    EXPECT_EQ(engine.last_error_line, 42);
    clear_last_error();
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(engine.last_error_line, 42);
    // engine is shared by every test in the process, so the line is put back to zero.
    engine.current_source_line = 0;
}
