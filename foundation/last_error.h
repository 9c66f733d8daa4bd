// The error state every command reports through, and the one way a lower layer ends the program.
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

// Stores the code and the source line the program last reported.
void set_last_error(int32_t code);
void clear_last_error();
// "%.4d %s": the code in four digits and its message.
StringValue last_error_text();

// Records the code and ends the program: for faults a command cannot report and carry on from.
// The ending is the one the runtime installed at start-up (shutdown, then exit with code 0);
// before start-up the process just exits with code 0.
[[noreturn]] void end_with_error(int32_t code);
// The runtime's ending; it never returns.
using ProgramEnding = void (*)();
void set_program_ending(ProgramEnding ending);
