// Math commands: degrees, the clamped inverse functions, remainders by zero.
#include "values/math_commands.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

// Only this angle is compared exactly; the others allow a small tolerance for rounding.
TEST(MathCommands, AnglesAreInDegrees)
{
    EXPECT_EQ(sine(90), 1);
    EXPECT_NEAR(sine(30), 0.5, 1e-15);
    EXPECT_NEAR(cosine(180), -1, 1e-15);
    EXPECT_NEAR(tangent(45), 1, 1e-15);
    EXPECT_NEAR(arc_tangent(1, 1), 45, 1e-12);
    // The first argument is the y part, so the point with y 0 and x -1 lies at 180 degrees; taken
    // the other way round it would give -90.
    EXPECT_NEAR(arc_tangent(0, -1), 180, 1e-12);
    EXPECT_NEAR(arc_sine(0.5), 30, 1e-12);
    EXPECT_NEAR(arc_cosine(0.5), 60, 1e-12);
}

TEST(MathCommands, InverseFunctionsClampOutsideTheirDomain)
{
    struct Case {
        double x, asin_degrees, acos_degrees;
    } cases[] = {{2, 90, 0}, {1, 90, 0}, {1.5, 90, 0}, {-1, -90, 180}, {-2, -90, 180}};
    for (const Case& c : cases) {
        EXPECT_EQ(arc_sine(c.x), c.asin_degrees) << c.x;
        EXPECT_EQ(arc_cosine(c.x), c.acos_degrees) << c.x;
    }
}

TEST(MathCommands, RemaindersAndAbsoluteValues)
{
    EXPECT_EQ(float_remainder(7.5, 0), 0);
    EXPECT_EQ(float_remainder(7.5, 2), 1.5);
    EXPECT_EQ(float_remainder(-7.5, 2), -1.5);
    EXPECT_EQ(integer_remainder(7, 0), 0);
    // The sign follows the dividend: -7 by 3 leaves -1, and 7 by -3 leaves 1.
    EXPECT_EQ(integer_remainder(-7, 3), -1);
    EXPECT_EQ(integer_remainder(7, -3), 1);
    EXPECT_EQ(integer_remainder(INT_MIN, -1), 0);
    EXPECT_EQ(integer_remainder(1e10, 7), 2147483647 % 7);  // numbers saturate at the 32-bit limits
    // Both arguments truncate toward zero first, so this is -7 by 3, which leaves -1.
    EXPECT_EQ(integer_remainder(-7.9, 3.9), -1);
    EXPECT_EQ(absolute_value(-2.5), 2.5);
    EXPECT_EQ(absolute_value(int32_t{-7}), 7);
    // +2147483648 does not fit in 32 bits, so INT_MIN comes back unchanged.
    EXPECT_EQ(absolute_value(int32_t{INT_MIN}), INT_MIN);
    EXPECT_EQ(square_root(16), 4);
    EXPECT_EQ(power(2, 10), 1024);
}

TEST(MathCommands, TextLengthFollowsTheTextRules)
{
    EXPECT_EQ(text_length_of(1e10), 7);  // 1.e+010
    EXPECT_EQ(text_length_of(60.5), 4);
    EXPECT_EQ(text_length_of(1.0 / 3), 12);
    EXPECT_EQ(text_length_of(int32_t{-42}), 3);
    EXPECT_EQ(text_length_of(int32_t{INT_MIN}), 11);
}
