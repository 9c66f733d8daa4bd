// The language's math commands: doubles in and out, angles in degrees.
#pragma once

#include <cstdint>

double sine(double degrees);
double cosine(double degrees);
double tangent(double degrees);
// atan2(y, x) in degrees.
double arc_tangent(double y, double x);
// 90 / -90 at and beyond +1 / -1.
double arc_sine(double x);
// 0 / 180 at and beyond +1 / -1.
double arc_cosine(double x);
double square_root(double x);
double power(double x, double y);
// fmod; 0 when y is 0.
double float_remainder(double x, double y);
// Truncating division's remainder (sign of a); 0 when b is 0.
int32_t integer_remainder(int32_t a, int32_t b);
double absolute_value(double x);
// The smallest integer has no positive counterpart and comes back unchanged.
int32_t absolute_value(int32_t x);
// Length of the number's text: the ten-digit rule for doubles, plain decimal for integers.
int32_t text_length_of(double x);
int32_t text_length_of(int32_t x);
