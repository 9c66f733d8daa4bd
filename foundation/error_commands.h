// Values: the last error.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

// Error codes the commands use.
enum ErrorCode : int32_t {
    error_none = 0,
    error_no_such_file = 3,
    error_out_of_memory = 7,   // also a slot number outside its table
    error_append_dimension = 8,
    error_out_of_bounds = 9,
    error_out_of_data = 20,
    error_assertion = 21,
};

void set_last_error(int32_t code);  // Records the code and the current source line.
void clear_last_error();  // Back to 0, success.
StringValue last_error_text();  // The code in four digits and its message.
