// Values: the program's constant data list, read item by item through one shared position.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

struct DataItem {
    double number;
    const char* text;  // null when the item is a number
};

struct DataList {
    const DataItem* items;
    int32_t count;
    int32_t position;
};

void restore_data(DataList& list);  // Reads from the start of this list next.
StringValue read_data_text();  // The next item as text.
double read_data_double();  // The next item as a number.
int32_t read_data_integer();  // The next item as an integer.
