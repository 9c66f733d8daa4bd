/*
 * Checks the text functions against hand-picked cases, and checks find and replace against
 * thousands of random texts compared with reference versions built on std::string. The local str
 * helper turns results into std::string by length, so zero bytes inside a result are compared too.
 * Many cases pass numbers as doubles to check that arguments beyond 32 bits saturate, fractions
 * truncate toward zero and not-a-number counts as 0. Some checks look at storage: empty results
 * that use the shared empty value, and case changes that keep their capacity.
 */
#include "values/string_commands.h"
// String functions: parts, search, replace, trimming, splitting, case, URL and hex text, fixed-point.

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Copying by length rather than up to the first zero byte keeps results such as the decoded %00a
// and bytes_to_text's a\0b whole.
std::string str(const StringValue& value)
{
    return std::string(value.c_str(), value.length());
}

}  // namespace

TEST(StringFunctions, SubstringAndItsParts)
{
    // A negative count means to the end, so 2,-1 gives cde. A start before 0, or at or past the
    // length, gives the empty text. 1.9 and 2.9 truncate to 1 and 2, giving bc.
    struct Case {
        double start, count;
        const char* expected;
    } cases[] = {
        {3, 10, "de"}, {5, 1, ""},  {2, -1, "cde"}, {0, 5, "abcde"}, {1, 0, ""},
        {-1, 2, ""},   {4, 1, "e"}, {0, -7, "abcde"}, {2147483647, 2147483647, ""}, {1, 2147483647, "bcde"},
        // Numbers outside 32 bits saturate, fractions truncate toward zero, not-a-number is 0.
        {1e10, 1, ""}, {1, 1e10, "bcde"}, {-1e10, 2, ""}, {0, -1e10, "abcde"}, {1.9, 2.9, "bc"},
        {std::nan(""), 2, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(str(substring("abcde", c.start, c.count)), c.expected) << c.start << "," << c.count;

    StringValue text("abcde");
    EXPECT_EQ(str(left_text(text, 2)), "ab");
    EXPECT_EQ(str(left_text(text, 9)), "abcde");
    EXPECT_EQ(str(middle_text(text, 1, 3)), "bcd");
    EXPECT_EQ(str(right_text(text, 2)), "de");
    EXPECT_EQ(str(right_text(text, 9)), "abcde");
    EXPECT_EQ(str(right_text(text, 0)), "");
    EXPECT_EQ(str(right_text(text, -1)), "");
    EXPECT_EQ(str(right_text(text, 1e10)), "abcde");
    EXPECT_EQ(str(left_text(text, 1e10)), "abcde");
    // A start equal to the length yields the shared empty value rather than a value of its own.
    EXPECT_TRUE(substring(text, 5, 1).uses_shared_empty());
}

TEST(StringFunctions, FindFromAStart)
{
    // The cases cover an empty pattern, which finds nothing, and a negative start, which is
    // treated as 0. They also cover a pattern longer than the text, overlapping partial matches
    // such as aab in aaaab at 2, and bytes above 127.
    struct Case {
        const char* text;
        const char* pattern;
        int32_t start, expected;
    } cases[] = {
        {"hello world", "o", 0, 4},   {"hello world", "o", 5, 7},     {"hello world", "world", 0, 6},
        {"hello world", "hello", 1, -1}, {"hello", "", 0, -1},         {"", "a", 0, -1},
        {"abc", "abcd", 0, -1},        {"abc", "c", 3, -1},            {"abc", "a", -5, 0},
        {"aaaab", "aab", 0, 2},        {"xabcabd", "abd", 0, 4},       {"abababc", "ababc", 1, 2},
        {"needle", "needle", 0, 0},    {"a\xff\x80z", "\xff\x80", 0, 1}, {"abcabc", "bc", 2, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_text(c.text, c.pattern, c.start), c.expected) << c.text << " / " << c.pattern;
        // Every combination of the two kinds of text gives the same answer.
        EXPECT_EQ(find_text(StringValue(c.text), c.pattern, c.start), c.expected);
        EXPECT_EQ(find_text(c.text, StringValue(c.pattern), c.start), c.expected);
        EXPECT_EQ(find_text(StringValue(c.text), StringValue(c.pattern), c.start), c.expected);
    }
    EXPECT_EQ(find_text(nullptr, "a"), -1);
    // A start of 1e10 saturates past the end and finds nothing, while -1e10 acts as 0 and finds
    // the first l at 2.
    EXPECT_EQ(find_text("hello", "l", 1e10), -1);
    EXPECT_EQ(find_text("hello", "l", -1e10), 2);
}

// Horspool against a plain scan on random texts over a small alphabet, where shifts and partial
// matches happen often.
TEST(StringFunctions, FindAgreesWithANaiveScan)
{
    // The seed fixes the texts, and with only three letters, repeated prefixes and partial matches
    // are common.
    std::mt19937 generator(3);
    std::uniform_int_distribution<int> letter(0, 2), length(0, 40), pattern_length(1, 5);
    for (int i = 0; i < 5000; ++i) {
        std::string text, pattern;
        for (int n = length(generator); n > 0; --n) text += static_cast<char>('a' + letter(generator));
        for (int n = pattern_length(generator); n > 0; --n) pattern += static_cast<char>('a' + letter(generator));
        int32_t start = length(generator) / 4;
        size_t expected = start < static_cast<int32_t>(text.size()) ? text.find(pattern, start) : std::string::npos;
        ASSERT_EQ(find_text(text.c_str(), pattern.c_str(), start),
                  expected == std::string::npos ? -1 : static_cast<int32_t>(expected))
            << text << " / " << pattern << " from " << start;
        size_t last = text.size() >= pattern.size() ? text.rfind(pattern) : std::string::npos;
        ASSERT_EQ(find_last_text(text.c_str(), pattern.c_str()), last == std::string::npos ? -1 : static_cast<int32_t>(last));
    }
}

TEST(StringFunctions, FindLast)
{
    // The start is the last position a match may begin at. From 5 the match at 6 is passed over
    // for the one at 3, while -1 and 100 both search from the end.
    struct Case {
        const char* text;
        const char* pattern;
        int32_t start, expected;
    } cases[] = {
        {"abcabcabc", "abc", -1, 6}, {"abcabcabc", "abc", 5, 3}, {"abcabcabc", "abc", 6, 6},
        {"abcabcabc", "abc", 0, 0},  {"abcabcabc", "abc", 100, 6}, {"abcabcabc", "x", -1, -1},
        {"ab", "abc", -1, -1},       {"aaaa", "aa", -1, 2},        {"aaaa", "aa", 1, 1},
        {"", "", -1, -1},            {"abc", "", 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_last_text(c.text, c.pattern, c.start), c.expected) << c.text << " / " << c.pattern << " " << c.start;
        EXPECT_EQ(find_last_text(StringValue(c.text), StringValue(c.pattern), c.start), c.expected);
    }
}

TEST(StringFunctions, FindAnyOfAndNoneOf)
{
    // Any byte of the set counts, so the comma at 5 is found before any space. An empty set
    // matches nothing for find_any_of but everything for find_none_of, whose answer is then 0.
    EXPECT_EQ(find_any_of("hello, world", " ,"), 5);
    EXPECT_EQ(find_any_of(StringValue("hello"), "xyz"), -1);
    EXPECT_EQ(find_any_of("hello", ""), -1);
    EXPECT_EQ(find_none_of("   \tx", StringValue(" \t")), 4);
    EXPECT_EQ(find_none_of("aaa", "a"), -1);
    EXPECT_EQ(find_none_of("abc", ""), 0);
    EXPECT_EQ(find_none_of("", "a"), -1);
    EXPECT_EQ(find_any_of("a\xe9z", "\xe9"), 1);
}

TEST(StringFunctions, ReplaceWithItsResumeRule)
{
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "bb", "bbbbbb"},        // one byte by two: all three replaced
        {"abb", "ab", "a", "a"},             // the rebuilt text holds the find text at the resume point
        {"abbbb", "ab", "a", "a"},
        {"xaby", "ab", "a", "xay"},
        {"a.b.c", ".", "/", "a/b/c"},        // one byte by one byte, in place
        {"one two one", "one", "111", "111 two 111"},
        {"banana", "an", "", "ba"},          // deleting: resume before the match point
        {"aaaa", "aa", "", ""},
        {"hello", "", "x", "hello"},          // an empty find text finds nothing
        {"hello", "xyz", "q", "hello"},
        {"", "a", "b", ""},
        {"abc", "abc", "abcabc", "abcabc"},   // the inserted text does not match again from its start
        {"aXa", "a", "aa", "aaXaa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(replace_text(c.text, c.find, c.replacement)), c.expected)
            << c.text << " " << c.find << " -> " << c.replacement;
}

namespace {

// The replace rule step by step, rebuilding the text at every match.
std::string replace_step_by_step(std::string text, const std::string& find, const std::string& replacement)
{
    // An empty find text returns the text unchanged; otherwise text.find would match an empty
    // string at every position and the loop would never end.
    if (find.empty()) return text;
    size_t position = 0;
    for (;;) {
        size_t match = position < text.size() ? text.find(find, position) : std::string::npos;
        if (match == std::string::npos) return text;
        // When the lengths agree, the text is patched where it stands and the search goes on after
        // the replaced part, so a.b.c becomes a/b/c.
        if (find.size() == replacement.size()) {
            text.replace(match, find.size(), replacement);
            position = match + find.size();
        } else {
            text = text.substr(0, match) + replacement + text.substr(match + find.size());
            // Otherwise the search resumes at match + replacement length - find length + 1,
            // clamped at 0; the signed long sum may go negative before the clamp. In banana, the
            // an at 1 is deleted, leaving bana. The search restarts at max(0, 1 + 0 - 2 + 1) = 0,
            // finds an at 1 again and leaves ba.
            position = static_cast<size_t>(std::max<long>(0, static_cast<long>(match + replacement.size()) -
                                                                  static_cast<long>(find.size()) + 1));
        }
    }
}

}  // namespace

// Short texts over two letters make replacements that complete new matches, cascade backwards and
// straddle the replaced part, all of which the one-pass build must get exactly as the rule does.
TEST(StringFunctions, ReplaceAgreesWithTheStepByStepRule)
{
    std::mt19937 generator(5);
    std::uniform_int_distribution<int> letter(0, 1), length(0, 30), short_length(0, 5);
    auto random_text = [&](int n) {
        std::string text;
        for (; n > 0; --n) text += static_cast<char>('a' + letter(generator));
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = random_text(length(generator));
        std::string find = random_text(short_length(generator) + 1);
        std::string replacement = random_text(short_length(generator));
        ASSERT_EQ(str(replace_text(text.c_str(), find.c_str(), replacement.c_str())),
                  replace_step_by_step(text, find, replacement))
            << text << ": " << find << " -> " << replacement;
    }
}

TEST(StringFunctions, ReplaceManyMatchesInALongTextInOnePass)
{
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "line\r\n";
    StringValue result = replace_text(text.c_str(), "\r\n", "\n");
    // Each six-byte line loses one byte, so 1000000 bytes remain and no carriage return is left.
    EXPECT_EQ(result.length(), 200000u * 5);
    EXPECT_EQ(find_text(result, "\r"), -1);
}

TEST(StringFunctions, TrimBySet)
{
    // The set is a set of bytes, not a sequence: xxyx under xy trims to nothing from either side,
    // and an empty set trims nothing.
    struct Case {
        const char* text;
        const char* set;
        const char* left;
        const char* right;
    } cases[] = {
        {"  hi  ", " ", "hi  ", "  hi"}, {"xxyx", "xy", "", ""},        {"hi", "", "hi", "hi"},
        {"", " ", "", ""},               {"\t a b \n", " \t\n", "a b \n", "\t a b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(trim_left(c.text, c.set)), c.left) << c.text;
        EXPECT_EQ(str(trim_right(StringValue(c.text), StringValue(c.set))), c.right) << c.text;
    }
}

TEST(StringFunctions, Split)
{
    // A delimiter ends a field, so a final delimiter adds nothing (a, gives one field) while a
    // leading one gives an empty first field. An empty delimiter set keeps the whole text as one
    // field, and an empty text gives no fields.
    struct Case {
        const char* text;
        const char* delimiters;
        bool skip_empty;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,,b", ",", false, {"a", "", "b"}},
        {"a,,b", ",", true, {"a", "b"}},
        {"a,", ",", false, {"a"}},
        {",a", ",", false, {"", "a"}},
        {",a", ",", true, {"a"}},
        {"a,,", ",", false, {"a", ""}},
        {",,,", ",", true, {}},
        {"", ",", false, {}},
        {"one two;three", " ;", false, {"one", "two", "three"}},
        {"no delimiters", "", false, {"no delimiters"}},
    };
    for (const Case& c : cases) {
        TextArray fields;
        fields.dimension(3, 2);  // emptied first, whatever its shape
        int32_t count = split_text(c.text, fields, c.delimiters, c.skip_empty);
        ASSERT_EQ(count, static_cast<int32_t>(c.fields.size())) << c.text;
        EXPECT_EQ(fields.size(0), count);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(str(fields(i)), c.fields[i]) << c.text << " field " << i;
    }
}

TEST(StringFunctions, CaseAsNewValueAndInPlace)
{
    // Only ASCII letters change case; the byte \xe9 passes through.
    EXPECT_EQ(str(upper_case("Hello, World 1\xe9")), "HELLO, WORLD 1\xe9");
    EXPECT_EQ(str(lower_case(StringValue("Hello, World"))), "hello, world");
    StringValue text("MiXeD");
    uint32_t capacity = text.capacity();
    make_lower_case(text);
    EXPECT_EQ(str(text), "mixed");
    make_upper_case(text);
    EXPECT_EQ(str(text), "MIXED");
    EXPECT_EQ(text.capacity(), capacity);
    StringValue empty;
    make_upper_case(empty);
    EXPECT_TRUE(empty.uses_shared_empty());
}

TEST(StringFunctions, UrlEncodingAndDecoding)
{
    // Everything except ASCII letters and digits is encoded, even - _ . ~ and +, as a percent sign
    // followed by two lowercase hex digits.
    struct Case {
        const char* plain;
        const char* encoded;
    } round_trips[] = {
        {" ", "%20"}, {"/", "%2f"}, {"aZ09", "aZ09"}, {"a b&c=d", "a%20b%26c%3dd"}, {"\xff\x01", "%ff%01"},
        {"-_.~+", "%2d%5f%2e%7e%2b"}, {"", ""},
    };
    for (const Case& c : round_trips) {
        EXPECT_EQ(str(url_encode(c.plain)), c.encoded) << c.plain;
        EXPECT_EQ(str(url_decode(c.encoded)), c.plain) << c.encoded;
    }
    // Decoding also accepts uppercase digits and reads + as a space. When the two characters after
    // a percent sign are not both hex digits, the sign and the one character after it are dropped,
    // so %4z gives z and %%41 gives 41; a percent sign at the end is dropped alone.
    struct Decode {
        const char* encoded;
        std::string plain;
    } decodes[] = {
        {"%2F", "/"}, {"a+b", "a b"}, {"%zzy", "zy"}, {"%4z", "z"}, {"x%", "x"}, {"x%4", "x"},
        {"%%41", "41"}, {"%00a", std::string("\0a", 2)}, {"100%", "100"},
    };
    for (const Decode& c : decodes) EXPECT_EQ(str(url_decode(c.encoded)), c.plain) << c.encoded;
}

TEST(StringFunctions, HexTextOfBytes)
{
    const unsigned char bytes[] = {0x00, 0x1f, 0xa0, 0xff};
    EXPECT_EQ(str(hex_text(bytes, 4, true)), "001FA0FF");
    EXPECT_EQ(str(hex_text(bytes, 4, false)), "001fa0ff");
    EXPECT_EQ(str(hex_text(bytes, 1, false)), "00");
    EXPECT_EQ(str(hex_text(bytes, 0, false)), "");
    EXPECT_EQ(str(hex_text(bytes, -3, false)), "");
}

TEST(StringFunctions, FixedPointFormatting)
{
    // A positive width pads on the left and a negative one on the right. Width and decimals
    // truncate toward zero, and negative decimals count as 0, so 3.7 prints as 4 in three places.
    // -1.005 prints as -1.00 because the stored double lies just above -1.005.
    struct Case {
        double width, decimals, value;
        const char* expected;
    } cases[] = {
        {8, 3, 3.14159, "   3.142"}, {-8, 3, 3.14159, "3.142   "}, {0, 2, -1.005, "-1.00"},
        {8.9, 3.9, 3.14159, "   3.142"}, {-8.9, 0, 2.5, "2       "}, {3, -2, 3.7, "  4"},
        {0, 0, 1e20, "100000000000000000000"}, {6, 1, 1.0 / 0.0, "   inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(str(format_fixed(c.width, c.decimals, c.value)), c.expected) << c.expected;

    // Long output keeps its first 143 characters, whatever the width or fraction asked for.
    StringValue wide = format_fixed(1e9, 2, 1.5);
    EXPECT_EQ(wide.length(), 143u);
    EXPECT_EQ(str(wide), std::string(143, ' '));
    StringValue left = format_fixed(-1e9, 1, 1.5);
    EXPECT_EQ(str(left), "1.5" + std::string(140, ' '));
    StringValue fraction = format_fixed(0, 500, 0.1);
    EXPECT_EQ(fraction.length(), 143u);
    EXPECT_EQ(str(fraction).substr(0, 12), "0.1000000000");
    // The first 57 characters are the exact decimal value of the double nearest 0.1, running well
    // past the ten digits the text rules keep.
    EXPECT_EQ(str(fraction).substr(0, 57), "0.1000000000000000055511151231257827021181583404541015625");
    // The largest double has 309 digits, so a width of 400 pads 91 spaces first and the digits
    // start at position 91; the cut to 143 characters comes after the padding.
    EXPECT_EQ(str(format_fixed(400, 0, 1.7976931348623157e308)).substr(88, 6), "   179");
    EXPECT_EQ(format_fixed(0, 0, 1.7976931348623157e308).length(), 143u);
}

TEST(StringFunctions, BytesToTextKeepsZeroBytes)
{
    // The length counts the zero byte, and find_text on the value searches past it to find b at 2.
    StringValue text = bytes_to_text("a\0b", 3);
    EXPECT_EQ(text.length(), 3u);
    EXPECT_EQ(find_text(text, "b"), 2);
    // A null pointer with length 0 gives the shared empty value.
    EXPECT_TRUE(bytes_to_text(nullptr, 0).uses_shared_empty());
}
