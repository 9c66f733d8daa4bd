// Values: math in degrees and random numbers.
#pragma once

#include <cstdint>

double sine(double degrees);  // Sine of degrees.
double cosine(double degrees);  // Cosine of degrees.
double tangent(double degrees);  // Tangent of degrees.
double arc_tangent(double y, double x);  // Angle of (x, y) in degrees.
double arc_sine(double x);  // In degrees.
double arc_cosine(double x);  // In degrees.
double square_root(double x);  // Square root.
double power(double x, double y);  // x to the power y.
double float_remainder(double x, double y);  // Remainder of x / y.
int32_t integer_remainder(double a, double b);  // Remainder of a / b, both truncated to integers; 0 when b is 0 or -1.
int32_t absolute_value(int32_t x);  // Without its sign.
double absolute_value(double x);  // Without its sign.
int32_t text_length_of(int32_t x);  // Length of the number as text.
int32_t text_length_of(double x);  // Length of the number as text.
void seed_random(double seed);  // Starts the random sequence; the seed truncated to an integer.
int32_t random_integer(double n);  // A random integer 0..n (n truncated to an integer); 0 for n <= 0.
