#include "foundation/number_text.h"

#include "foundation/number_text_commands.h"
#include "foundation/string_value.h"

#include <charconv>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void copy_bounded(const char* text, size_t length, char* out, size_t size)
{
    if (size == 0) return;
    if (length >= size) length = size - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
}

}  // namespace

void write_number_text(double value, char* out, size_t size)
{
    if (std::isnan(value)) return copy_bounded("nan", 3, out, size);
    if (std::isinf(value)) return value < 0 ? copy_bounded("-inf", 4, out, size) : copy_bounded("inf", 3, out, size);
    if (value == 0) return copy_bounded("0", 1, out, size);  // negative zero prints as zero too

    // One correctly rounded pass to ten significant digits gives both the digits and the exponent
    // of the rounded value, which picks the form; both forms then only move the point.
    char scientific[32];
    std::to_chars_result converted =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 9);
    const char* p = scientific;
    bool negative = *p == '-';
    if (negative) ++p;
    char digits[10];
    digits[0] = p[0];
    std::memcpy(digits + 1, p + 2, 9);  // skip the point after the leading digit
    int exponent = 0;
    for (const char* e = p + 13; e < converted.ptr; ++e) exponent = exponent * 10 + (*e - '0');
    if (p[12] == '-') exponent = -exponent;

    int kept = 10;  // significant digits left once the fraction's trailing zeros are gone
    char scratch[32];
    char* text = size >= sizeof scratch ? out : scratch;  // a short buffer gets the text's start
    size_t length = 0;
    if (negative) text[length++] = '-';
    if (exponent < -1 || exponent > 9) {
        while (kept > 1 && digits[kept - 1] == '0') --kept;
        text[length++] = digits[0];
        text[length++] = '.';
        std::memcpy(text + length, digits + 1, kept - 1);
        length += kept - 1;
        text[length++] = 'e';
        text[length++] = exponent < 0 ? '-' : '+';
        int magnitude = exponent < 0 ? -exponent : exponent;  // at most 324: always three digits
        text[length++] = static_cast<char>('0' + magnitude / 100);
        text[length++] = static_cast<char>('0' + magnitude / 10 % 10);
        text[length++] = static_cast<char>('0' + magnitude % 10);
    } else {
        int integer_digits = exponent + 1;  // 0 for values below 1: "0." and ten fraction digits
        while (kept > integer_digits && kept > 0 && digits[kept - 1] == '0') --kept;
        if (integer_digits == 0) {
            text[length++] = '0';
        } else {
            std::memcpy(text + length, digits, integer_digits);
            length += integer_digits;
        }
        if (kept > integer_digits) {
            text[length++] = '.';
            std::memcpy(text + length, digits + integer_digits, kept - integer_digits);
            length += kept - integer_digits;
        }
    }
    if (text == out)
        out[length] = 0;
    else
        copy_bounded(text, length, out, size);
}

void write_integer_text(int32_t value, char* out, size_t size)
{
    if (size > 0) std::snprintf(out, size, "%d", value);
}

StringValue number_to_text(double value)
{
    return StringValue(value);
}

StringValue integer_to_text(int32_t value)
{
    return StringValue(value);
}

// Leading blanks, sign, digits, fraction, exponent; stops at the first byte that does not fit;
// 0 when nothing fits.
double text_to_double(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    // The runtime's reading knows no hexadecimal: "0x1p3" reads as its leading 0.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return 0;
    // Of the words strtod knows, only the engine's own "inf" and "nan" read back, and only as
    // whole words: "Info", "nancy" or "infinity" are text, and text that is no number reads as 0.
    if (std::isalpha(static_cast<unsigned char>(*digits))) {
        bool inf = std::strncmp(digits, "inf", 3) == 0;
        bool nan = std::strncmp(digits, "nan", 3) == 0;
        if ((!inf && !nan) || std::isalnum(static_cast<unsigned char>(digits[3])) || digits[3] == '_') return 0;
        double value = inf ? HUGE_VAL : std::nan("");
        return *p == '-' ? -value : value;
    }
    return std::strtod(p, nullptr);
}

// Leading blanks, sign, digits; stops at the first non-digit; saturates at the 32-bit limits.
int32_t text_to_integer(const char* text)
{
    if (text == nullptr) return 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A command's number where an integer is meant: truncated toward zero, saturated at the 32-bit
// limits, 0 for not-a-number.
int32_t truncate_to_int32(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
