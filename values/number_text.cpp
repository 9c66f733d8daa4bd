/*
 * Converts numbers to text and text to numbers. write_number_text rounds a double once to ten
 * significant digits and takes the exponent of that rounded value to choose between plain decimal
 * and scientific form, trimming fraction zeros in either form. text_to_double and text_to_integer
 * accept a null pointer as 0, and the integer reading clamps to the 32-bit range.
 */
#include "values/number_text.h"

#include "values/string_value.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Strips fraction zeros at the end of a digit run that holds a point; keeps the point itself.
size_t strip_fraction_zeros(char* text, size_t length)
{
    if (std::memchr(text, '.', length) == nullptr) return length;
    while (length > 0 && text[length - 1] == '0') --length;
    text[length] = 0;
    return length;
}

void copy_bounded(const char* text, char* out, size_t size)
{
    if (size == 0) return;
    std::snprintf(out, size, "%s", text);
}

}  // namespace

void write_number_text(double value, char* out, size_t size)
{
    if (std::isnan(value)) return copy_bounded("nan", out, size);
    if (std::isinf(value)) return copy_bounded(value < 0 ? "-inf" : "inf", out, size);

    // Round to ten significant digits once; the exponent of that rounded value picks the form.
    char scientific[40];
    // "%.9e" keeps one digit before the point and nine after, so 12345.678901234 becomes
    // 1.234567890e+04 and the exponent is 4.
    std::snprintf(scientific, sizeof scientific, "%.9e", value);
    const char* e = std::strchr(scientific, 'e');
    int exponent = std::atoi(e + 1);

    char text[400];
    size_t length;
    // Only exponents from -1 to 9 print plainly. For example, 1.5e-5 takes this branch: its
    // mantissa 1.500000000 is cut to 1.5 and then e-005 is appended.
    if (exponent < -1 || exponent > 9) {
        length = static_cast<size_t>(e - scientific);
        std::memcpy(text, scientific, length);
        text[length] = 0;
        length = strip_fraction_zeros(text, length);
        std::snprintf(text + length, sizeof text - length, "e%c%03d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
    } else {
        // Ten digits minus the integer digits gives the decimals. With exponent 4 this is 5,
        // "%.5f" prints 12345.67890, and stripping the zeros leaves 12345.6789.
        int decimals = 10 - (exponent + 1);
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        length = strip_fraction_zeros(text, std::strlen(text));
        // A point with no fraction left after it is dropped as well, so 3.000000000 ends as 3.
        if (length > 0 && text[length - 1] == '.') text[length - 1] = 0;
        if (std::strcmp(text, "-0") == 0) std::strcpy(text, "0");  // negative zero prints as zero
    }
    copy_bounded(text, out, size);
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

double text_to_double(const char* text)
{
    if (text == nullptr) return 0;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    // The runtime's reading knows no hexadecimal: "0x1p3" reads as its leading 0.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return 0;
    // strtod itself skips the leading blanks and reads as far as it can, so "2.5x" reads as 2.5.
    return std::strtod(p, nullptr);
}

int32_t text_to_integer(const char* text)
{
    if (text == nullptr) return 0;
    // Reading stops at the first byte that is not a digit, so "12abc" gives 12. Values beyond 32
    // bits are clamped by the two checks below.
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}
