// Numbers as text: the ten-digit rule, and reading text back as numbers.
#include "values/number_text.h"
#include "values/string_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {
// Copies the text into a std::string so that EXPECT_EQ compares characters rather than pointers.
std::string text_of(double value)
{
    return number_to_text(value).c_str();
}
}  // namespace

TEST(NumberText, TheRulesListedResults)
{
    // In these cases ten significant digits are kept and trailing zeros are dropped. Values of
    // 1e10 or more, or below 0.1 in size, switch to an exponent form with a point after the first
    // digit and at least three exponent digits, so 0.05 gives 5.e-002. 9999999999.5 rounds up to
    // eleven digits and so takes that form too.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {60.5, "60.5"},         {100, "100"},
        {0, "0"},               {0.1, "0.1"},
        {1.0 / 3, "0.3333333333"}, {2.0 / 3, "0.6666666667"},
        {1234567890, "1234567890"}, {123456789, "123456789"},
        {1e10, "1.e+010"},      {1e21, "1.e+021"},
        {0.05, "5.e-002"},      {0.000015, "1.5e-005"},
        {-2.5, "-2.5"},         {-0.0, "0"},
        {0.15, "0.15"},         {9999999999.5, "1.e+010"},
        {1e-300, "1.e-300"},    {-1.25e-7, "-1.25e-007"},
        {123456.7891234, "123456.7891"}, {1.7976931348623157e308, "1.797693135e+308"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.value), c.text) << c.value;
}

TEST(NumberText, InfinitiesAndNaNReadBack)
{
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(text_of(inf), "inf");
    EXPECT_EQ(text_of(-inf), "-inf");
    EXPECT_EQ(text_of(std::nan("")), "nan");
    EXPECT_EQ(text_to_double("inf"), inf);
    EXPECT_EQ(text_to_double("-inf"), -inf);
    EXPECT_TRUE(std::isnan(text_to_double("nan")));
}

// Against the C library's own ten-digit rounding: the digits must match, and the text must read
// back to the value rounded to ten significant digits.
TEST(NumberText, SweepAgreesWithTheCLibrarysDigits)
{
    // The fixed seed makes the 20000 values the same on every run.
    std::mt19937_64 generator(42);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        double value = mantissa(generator) * std::pow(10.0, exponent(generator));
        if (i % 2) value = -value;
        std::string text = text_of(value);
        char reference[40];
        // %.9e prints one digit before the point and nine after, which is ten significant digits.
        // strtod turns that back into the value the text must read as.
        std::snprintf(reference, sizeof reference, "%.9e", value);
        double rounded = std::strtod(reference, nullptr);
        EXPECT_EQ(text_to_double(text.c_str()), rounded) << text << " for " << reference;
        EXPECT_LE(text.size(), 17u) << text;  // -d.ddddddddde-ddd
    }
}

TEST(NumberText, IntegersPrintPlainDecimal)
{
    EXPECT_STREQ(integer_to_text(0).c_str(), "0");
    EXPECT_STREQ(integer_to_text(-42).c_str(), "-42");
    EXPECT_STREQ(integer_to_text(2147483647).c_str(), "2147483647");
}

TEST(NumberText, ReadingTextFollowsTheRuntimesRules)
{
    // Reading skips leading whitespace and stops at the first character that cannot continue the
    // number. The integer reading also stops at a point or an e and saturates at the 32-bit
    // limits, so 1e3 gives 1 and +.5 gives 0. Neither reading takes hex, so 0x1A gives 0.
    struct Case {
        const char* text;
        double as_double;
        int32_t as_integer;
    } cases[] = {
        {"2.5", 2.5, 2},        {"  -17xyz", -17, -17},  {"letters", 0, 0},
        {"", 0, 0},             {"1e3", 1000, 1},         {"+.5", 0.5, 0},
        {"0x1A", 0, 0},         {"99999999999", 99999999999.0, 2147483647},
        {"-99999999999", -99999999999.0, -2147483647 - 1}, {"\t\n 8", 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_to_double(c.text), c.as_double) << c.text;
        EXPECT_EQ(text_to_integer(c.text), c.as_integer) << c.text;
    }
}
