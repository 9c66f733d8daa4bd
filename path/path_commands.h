// Path finding: the cheapest way over a cost map held in an array.
#pragma once

#include "values/arrays.h"

#include <cstdint>

int32_t find_path(const DoubleArray& map, DoubleArray& result, double weight, double start_x, double start_y, double goal_x, double goal_y);  // Cheapest four-way path (value <= 0 blocks) into result as n x 2 rows of x, y from start; returns n.
int32_t find_path(const DoubleArray& map, IntegerArray& result, double weight, double start_x, double start_y, double goal_x, double goal_y);  // The same with an integer result.
int32_t find_path(const IntegerArray& map, DoubleArray& result, double weight, double start_x, double start_y, double goal_x, double goal_y);  // The same on an integer map.
int32_t find_path(const IntegerArray& map, IntegerArray& result, double weight, double start_x, double start_y, double goal_x, double goal_y);  // The same on an integer map with an integer result.
