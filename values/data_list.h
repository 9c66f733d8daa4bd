// The program's constant data list, read item by item through one shared position.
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

// Selects the list the reads take their items from and rewinds it to its first item.
void restore_data(DataList& list);

// Each read takes the next item. Reading with no list selected or past its last item sets error 20
// and ends the program.
StringValue read_data_text();    // a number item by the number-to-text rule
double read_data_double();       // a text item by the decimal reading
int32_t read_data_integer();     // a number truncated toward zero, a text by the integer reading
