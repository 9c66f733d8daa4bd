// 3D scene, transforms of the current level of the transform stack.
#pragma once

#include "values/arrays.h"

void set_translation(double x, double y, double z);             // The level's translation.
void set_scaling(double x, double y, double z);                 // The level's scale.
void add_rotation(double angle, double x, double y, double z);  // Turns by degrees about an axis, after the earlier turns.
void multiply_matrix(const DoubleArray& matrix);                // Applies a column-major 4 x 4 matrix of 16 numbers.
void push_transform();                                          // A new level on top of the current one.
void pop_transform();                                           // Back to the level below.
