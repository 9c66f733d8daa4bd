// Numbers as text: the ten-digit rule, and reading text back as numbers.
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "foundation/string_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {
// Copies the StringValue into a std::string so that results compare with ==.
std::string text_of(double value)
{
    return number_to_text(value).c_str();
}
}  // namespace

TEST(NumberText, TheRulesListedResults)
{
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
    // Whole words only; what follows the word ends the reading as after any number.
    EXPECT_EQ(text_to_double(" -inf,3"), -inf);
    EXPECT_TRUE(std::isnan(text_to_double("nan\r\n")));
}

// Against the C library's own ten-digit rounding: the digits must match, and the text must read
// back to the value rounded to ten significant digits.
TEST(NumberText, SweepAgreesWithTheCLibrarysDigits)
{
    std::mt19937_64 generator(42);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        double value = mantissa(generator) * std::pow(10.0, exponent(generator));
        if (i % 2) value = -value;
        std::string text = text_of(value);
        char reference[40];
        // "%.9e" keeps one digit before the point and nine after, ten significant digits in all,
        // so strtod of it is the value the text must read back to.
        std::snprintf(reference, sizeof reference, "%.9e", value);
        double rounded = std::strtod(reference, nullptr);
        EXPECT_EQ(text_to_double(text.c_str()), rounded) << text << " for " << reference;
        // 17 = sign + digit + point + 9 digits + "e" + exponent sign + 3 exponent digits.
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
    // Each text is read both ways: as a double and as a 32-bit integer.
    struct Case {
        const char* text;
        double as_double;
        int32_t as_integer;
    } cases[] = {
        {"2.5", 2.5, 2},        {"  -17xyz", -17, -17},  {"letters", 0, 0},
        {"", 0, 0},             {"1e3", 1000, 1},         {"+.5", 0.5, 0},
        {"0x1A", 0, 0},         {"99999999999", 99999999999.0, 2147483647},
        {"-99999999999", -99999999999.0, -2147483647 - 1}, {"\t\n 8", 8, 8},
        // Words that merely begin like the engine's "inf" and "nan" are text, not numbers.
        {"Info", 0, 0},         {"nancy", 0, 0},          {"Infantry", 0, 0},
        {"nano", 0, 0},         {"infinity", 0, 0},       {"INF", 0, 0},
        {"NaN", 0, 0},          {"-inf_", 0, 0},
    };
    // Integer reading stops at the first non-digit, so "1e3" gives 1 and "+.5" gives 0.
    // Out-of-range text saturates at the int32 limits, hexadecimal reads 0, and only the exact
    // lower-case words "inf" and "nan" count as numbers.
    for (const Case& c : cases) {
        EXPECT_EQ(text_to_double(c.text), c.as_double) << c.text;
        EXPECT_EQ(text_to_integer(c.text), c.as_integer) << c.text;
    }
}

namespace {

// The rule written with the C library's own formatting: "%.9e" rounds to ten digits and names the
// exponent, "%.*f" writes the fixed form with the same number of significant digits.
std::string reference_text(double value)
{
    char scientific[40];
    std::snprintf(scientific, sizeof scientific, "%.9e", value);
    const char* e = std::strchr(scientific, 'e');
    int exponent = std::atoi(e + 1);
    std::string text;
    // The exponent is taken after rounding, so 9.9999999995 counts as 1.000000000e+01, exponent 1.
    if (exponent < -1 || exponent > 9) {
        text.assign(scientific, static_cast<size_t>(e - scientific));
        while (text.back() == '0') text.pop_back();
        char tail[16];
        // Sign always written, at least three digits: exponent -5 gives "e-005".
        std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += tail;
    } else {
        char fixed[64];
        // Decimals = 10 - (exponent + 1), so ten significant digits: exponent 2 gives 7 decimals,
        // exponent -1 gives 10.
        std::snprintf(fixed, sizeof fixed, "%.*f", 10 - (exponent + 1), value);
        text = fixed;
        // The fixed form drops a trailing point too, whereas the scientific form keeps it
        // ("1.e+010").
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        // -0.0 has exponent 0 and prints as "-0.000000000", trimmed to "-0"; it must read "0".
        if (text == "-0") text = "0";
    }
    return text;
}

}  // namespace

TEST(NumberText, SweepMatchesTheCLibrarysFormattingExactly)
{
    std::mt19937_64 generator(7);
    std::uniform_int_distribution<uint64_t> bits;
    std::uniform_int_distribution<int> digits(1, 12);
    std::uniform_int_distribution<int> exponent(-4, 12);
    for (int i = 0; i < 50000; ++i) {
        double value;
        switch (i % 4) {
        case 0: {  // any finite bit pattern, subnormals included
            uint64_t pattern = bits(generator);
            std::memcpy(&value, &pattern, sizeof value);
            if (!std::isfinite(value)) continue;
            break;
        }
        case 1:  // short decimals near the two form boundaries, where rounding carries matter
            // A 44-bit fraction scaled by 1 to 12 powers of ten, rounded, then divided by a power
            // from -4 to 12.
            value = std::round(std::ldexp(static_cast<double>(bits(generator) >> 20), -20) *
                               std::pow(10.0, digits(generator))) / std::pow(10.0, exponent(generator));
            break;
        case 2:  // integers of up to twelve digits, and halves
            // Bit 3 of i turns every other group of eight into halves.
            value = static_cast<double>(bits(generator) % 1000000000000ull) / ((i & 8) ? 2 : 1);
            break;
        default: {  // single floating numbers, widened
            uint32_t pattern = static_cast<uint32_t>(bits(generator));
            float single;
            std::memcpy(&single, &pattern, sizeof single);
            if (!std::isfinite(single)) continue;
            value = single;
            break;
        }
        }
        // Bit 4 of i negates, so each generator case meets both signs.
        if (i & 16) value = -value;
        ASSERT_EQ(text_of(value), reference_text(value)) << std::hexfloat << value;
    }
    // Pairs straddle the points where ten-digit rounding carries into a new exponent or a new
    // form; 5e-324 is the smallest subnormal.
    for (double edge : {9.9999999995, 9.999999999499999, 0.099999999995, 0.09999999999499, 9999999999.4,
                        9999999999.5, 999999999.95, 0.1, 1e-5, 5e-324, 2.2250738585072014e-308}) {
        EXPECT_EQ(text_of(edge), reference_text(edge)) << edge;
        EXPECT_EQ(text_of(-edge), reference_text(-edge)) << edge;
    }
}

TEST(NumberText, SingleIsWidenedAndShortBuffersAreNeverOverrun)
{
    // The float's own value, widened to double, is what prints.
    EXPECT_STREQ(StringValue(0.1f).c_str(), "0.1000000015");
    char out[8];
    std::memset(out, 'x', sizeof out);
    // With room for 5, four characters and the terminator are written; out[5] keeps its 'x'.
    write_number_text(-1.25e-7, out, 5);
    EXPECT_STREQ(out, "-1.2");
    EXPECT_EQ(out[5], 'x');
    // Room for 0 writes nothing: out[0] still holds the '-' from the call before.
    write_number_text(1.0, out, 0);
    EXPECT_EQ(out[0], '-');
}

// Truncation goes toward zero, saturates at the int32 limits, and NaN gives 0.
TEST(NumberText, TruncationToIntegerSaturates)
{
    struct Case {
        double value;
        int32_t expected;
    } cases[] = {{2.9, 2}, {-2.9, -2}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
                 {std::nan(""), 0}, {-0.5, 0}, {2147483646.5, 2147483646}};
    for (const Case& c : cases) EXPECT_EQ(truncate_to_int32(c.value), c.expected) << c.value;
}
