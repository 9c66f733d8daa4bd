#include "values/math_commands.h"

#include "foundation/number_text.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double radians_per_degree = 0.017453292519943295;
constexpr double degrees_per_radian = 57.29577951308232;

}  // namespace

double sine(double degrees) { return std::sin(degrees * radians_per_degree); }
double cosine(double degrees) { return std::cos(degrees * radians_per_degree); }
double tangent(double degrees) { return std::tan(degrees * radians_per_degree); }
// atan2(y, x) in degrees.
double arc_tangent(double y, double x) { return std::atan2(y, x) * degrees_per_radian; }

// 90 / -90 at and beyond +1 / -1.
double arc_sine(double x)
{
    if (x >= 1) return 90;
    if (x <= -1) return -90;
    return std::asin(x) * degrees_per_radian;
}

// 0 / 180 at and beyond +1 / -1.
double arc_cosine(double x)
{
    if (x >= 1) return 0;
    if (x <= -1) return 180;
    return std::acos(x) * degrees_per_radian;
}

double square_root(double x) { return std::sqrt(x); }
double power(double x, double y) { return std::pow(x, y); }

// fmod; 0 when y is 0.
double float_remainder(double x, double y)
{
    return y == 0 ? 0 : std::fmod(x, y);
}

// Truncating division's remainder (sign of a); 0 when b is 0.
int32_t integer_remainder(double a_number, double b_number)
{
    int32_t a = truncate_to_int32(a_number);
    int32_t b = truncate_to_int32(b_number);
    // The smallest integer divided by -1 overflows the division itself; its remainder is 0.
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// The smallest integer has no positive counterpart and comes back unchanged.
double absolute_value(double x) { return std::fabs(x); }

int32_t absolute_value(int32_t x)
{
    return x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : x;
}

// Length of the number's text: the ten-digit rule for doubles, plain decimal for integers.
int32_t text_length_of(double x)
{
    char text[64];
    write_number_text(x, text, sizeof text);
    return static_cast<int32_t>(std::strlen(text));
}

int32_t text_length_of(int32_t x)
{
    char text[16];
    write_integer_text(x, text, sizeof text);
    return static_cast<int32_t>(std::strlen(text));
}
