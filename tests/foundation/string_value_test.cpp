// The text type: growth, sharing of the empty text, assignment, append, comparisons.
#include "foundation/string_value.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

// A default value, one built from "", and a copy of the latter must all report the shared empty
// text, with capacity 0 and length 0.
TEST(StringValue, EmptyValuesShareOneTextAndAllocateNothing)
{
    StringValue a;
    StringValue b("");
    StringValue c(b);
    for (const StringValue* v : {&a, &b, &c}) {
        EXPECT_TRUE(v->uses_shared_empty());
        EXPECT_EQ(v->capacity(), 0u);
        EXPECT_EQ(v->length(), 0u);
        EXPECT_STREQ(v->c_str(), "");
    }
    // This compares pointers, not contents: a and b must point at the very same storage.
    EXPECT_EQ(a.c_str(), b.c_str());
}

TEST(StringValue, CapacityGrowsInSixteenByteStepsAndNeverShrinks)
{
    struct Case {
        uint32_t reserve, capacity;
    } cases[] = {{5, 16}, {15, 32}, {16, 32}, {63, 80}, {100, 112}, {0, 0}};
    for (const Case& c : cases) {
        StringValue v;
        v.reserve(c.reserve, false);
        EXPECT_EQ(v.capacity(), c.capacity) << c.reserve;
    }

    StringValue v;
    v += "abc";
    EXPECT_EQ(v.capacity(), 16u);
    // Appending 13 bytes to "abc" makes length 16. That needs 17 bytes with the terminator, so
    // capacity moves from 16 to 32.
    v += "defghijklmnop";
    EXPECT_EQ(v.length(), 16u);
    EXPECT_EQ(v.capacity(), 32u);

    const char* buffer = v.c_str();
    // Assigning an empty StringValue keeps the 32-byte buffer and only sets the length to 0. It
    // does not go back to the shared empty text.
    v = StringValue();
    EXPECT_EQ(v.c_str(), buffer);
    EXPECT_EQ(v.capacity(), 32u);
    EXPECT_EQ(v.length(), 0u);
    // Assigning another StringValue reuses the existing buffer when the text fits, so capacity
    // stays 32.
    v = StringValue("xy");
    EXPECT_EQ(v.capacity(), 32u);
    EXPECT_STREQ(v.c_str(), "xy");
}

TEST(StringValue, AssigningPlainTextTakesTheNewBuffer)
{
    StringValue v("a long text that needs forty-eight bytes of room");
    // The original text is 48 characters. Assigning plain text of 5 characters leaves the value
    // with capacity 16, so the larger buffer is not kept, unlike the StringValue assignments
    // above.
    v = "short";
    EXPECT_STREQ(v.c_str(), "short");
    EXPECT_EQ(v.capacity(), 16u);
}

TEST(StringValue, NumbersBecomeText)
{
    // INT32_MIN prints as 11 characters, and the value still gets capacity 32; the double 60.5
    // gets 80. The number constructors reserve more than their text needs.
    StringValue smallest(INT32_MIN);
    EXPECT_STREQ(smallest.c_str(), "-2147483648");
    EXPECT_EQ(smallest.length(), 11u);
    EXPECT_EQ(smallest.capacity(), 32u);
    StringValue d(60.5);
    EXPECT_STREQ(d.c_str(), "60.5");
    EXPECT_EQ(d.capacity(), 80u);
    // A float argument shows its binary rounding: 0.1f prints as 0.1000000015. 60.5 and, below,
    // 2.5 print without trailing zeros.
    EXPECT_STREQ(StringValue(0.1f).c_str(), "0.1000000015");
}

TEST(StringValue, SelfAssignmentAndSelfAppend)
{
    StringValue v("abc");
    const char* buffer = v.c_str();
    StringValue& same = v;
    // Self-assignment through a reference must keep the same buffer and text.
    v = same;
    EXPECT_EQ(v.c_str(), buffer);
    EXPECT_STREQ(v.c_str(), "abc");
    // Each self-append doubles the length: 3, 6, 12, 24, 48. The source is the value being grown,
    // so the text must come out right even when growth moves the buffer it reads from.
    for (int i = 0; i < 4; ++i) v += same;
    EXPECT_EQ(v.length(), 48u);
    EXPECT_STREQ(v.c_str(), "abcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabc");
}

TEST(StringValue, ConcatenationTurnsNumbersIntoText)
{
    StringValue name("px:");
    EXPECT_STREQ((name + 7).c_str(), "px:7");
    EXPECT_STREQ((7 + name).c_str(), "7px:");
    EXPECT_STREQ((name + 2.5).c_str(), "px:2.5");
    EXPECT_STREQ((2.5 + name).c_str(), "2.5px:");
    // A whole double prints with no fractional part: 60.0 becomes "60".
    EXPECT_STREQ(("FPS: " + StringValue(60.0)).c_str(), "FPS: 60");
    EXPECT_STREQ((name + 1.5f).c_str(), "px:1.5");
    StringValue counted;
    counted += 'a';
    counted += 12;
    counted += 0.25;
    // += appends a char as one character, and an int or double as its text: 'a', then 12, then
    // 0.25 gives "a120.25".
    EXPECT_STREQ(counted.c_str(), "a120.25");
}

TEST(StringValue, ComparisonsOfTextsAreByteWise)
{
    // Byte order, not numeric order: "10" < "9" because '1' sorts before '9'. "B" < "a" because
    // uppercase bytes come first.
    EXPECT_TRUE(StringValue("10") < StringValue("9"));
    EXPECT_TRUE(StringValue("abc") < "abd");
    EXPECT_TRUE("ab" < StringValue("abc"));
    EXPECT_TRUE(StringValue("B") < StringValue("a"));
    EXPECT_TRUE(StringValue("\xE9") > StringValue("z"));  // bytes compare unsigned
    EXPECT_TRUE(StringValue("same") == "same");
    EXPECT_TRUE(StringValue("same") != "Same");
    EXPECT_LT(compare_text(StringValue("a"), StringValue("b")), 0);
}

TEST(StringValue, ComparisonsWithNumbersReadTheTextFirst)
{
    // With a number on one side, the text is read as a number before comparing: "10" is 10, so it
    // is greater than 9.0.
    EXPECT_TRUE(StringValue("10") > 9.0);
    EXPECT_TRUE(StringValue("letters") == 0);
    EXPECT_TRUE(StringValue("letters") == 0.0);
    // The kind of number decides how the text is read. Against an int, "2.5" reads as 2 and
    // compares equal. Against a double, it reads as 2.5 and is greater.
    EXPECT_TRUE(StringValue("2.5") == 2);
    EXPECT_TRUE(StringValue("2.5") > 2.0);
    EXPECT_TRUE(3 > StringValue("2.5"));
    EXPECT_TRUE(2.0 < StringValue("2.5"));
    // Leading spaces are skipped, the exponent is applied and the trailing "x" is ignored: "
    // -4e1x" reads as -40.
    EXPECT_TRUE(StringValue("  -4e1x") == -40.0);
    // Against a number, compare_text gives exactly -1 or 1: "5" against 7.0 gives -1, and "9"
    // against 7 gives 1.
    EXPECT_EQ(compare_text(StringValue("5"), 7.0), -1);
    EXPECT_EQ(compare_text(StringValue("9"), 7), 1);
    // A word is no number: it reads as 0, never as a NaN that would compare equal to anything.
    EXPECT_FALSE(StringValue("nancy") == 5.0);
    // "Info" begins like a word for infinity, yet it must read as 0 and so compare below 1.0.
    EXPECT_TRUE(StringValue("Info") < 1.0);
}

// Lengths whose sum reaches 4 GiB cannot be represented: the append must end the process the way
// any unrepresentable text does, not wrap the sum and write past the buffer. The big buffer is only
// reserved; its pages are never touched, so the test needs no real memory.
TEST(StringValueDeathTest, AppendingPastFourGibibytesIsRefused)
{
    // EXPECT_EXIT runs the block in a child process and passes only if the child dies by SIGABRT.
    // The empty pattern accepts any message.
    EXPECT_EXIT(
        {
            StringValue huge;
            uint32_t length = UINT32_MAX - 40;
            huge.writable_buffer(length);
            huge.set_length(length);
            huge += "more than the forty bytes that are left in the buffer";
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

TEST(StringValue, RawAccessAndLengthRules)
{
    StringValue v;
    // writable_buffer hands out at least 20 writable bytes. recount_length then finds the
    // terminator and sets the length to 7.
    char* raw = v.writable_buffer(20);
    std::strcpy(raw, "written");
    v.recount_length();
    EXPECT_EQ(v.length(), 7u);
    uint32_t capacity = v.capacity();
    // A length equal to the capacity, and -1, both leave the length at 7. Setting 3 shortens the
    // text and terminates it there.
    v.set_length(capacity);
    EXPECT_EQ(v.length(), 7u);
    v.set_length(-1);
    EXPECT_EQ(v.length(), 7u);
    v.set_length(3);
    EXPECT_STREQ(v.c_str(), "wri");

    // A buffer filled without a terminator is cut to capacity - 1.
    raw = v.writable_buffer(10);
    std::memset(raw, 'z', v.capacity());
    v.recount_length();
    EXPECT_EQ(v.length(), v.capacity() - 1);
    // After the recount, the byte at the new length must be a terminator, so c_str stays a valid C
    // string.
    EXPECT_EQ(v.c_str()[v.length()], 0);
}

TEST(StringValue, EmbeddedZeroEndsComparisonAndConversion)
{
    StringValue v;
    char* raw = v.writable_buffer(8);
    // The literal is split after \0 so that "34" is not read into an octal escape. The buffer
    // holds '1', '2', 0, '3', '4' and a final 0.
    std::memcpy(raw, "12\0" "34", 6);
    v.set_length(5);
    // set_length accepts 5 although a zero byte sits inside, yet to_int and == stop at that zero
    // and see only "12".
    EXPECT_EQ(v.length(), 5u);
    EXPECT_EQ(v.to_int(), 12);
    EXPECT_TRUE(v == "12");
}

TEST(StringValue, WideTextRoundTripAndBoundedBuffer)
{
    StringValue from_wide(L"wide text");
    EXPECT_STREQ(from_wide.c_str(), "wide text");
    EXPECT_EQ(std::wcscmp(from_wide.to_wide(), L"wide text"), 0);

    StringValue long_text(std::string(2000, 'q').c_str());
    const wchar_t* wide = long_text.to_wide();
    // A 2000-character text comes back as 511 wide characters, so to_wide writes into a bounded
    // buffer.
    EXPECT_EQ(std::wcslen(wide), 511u);
}
