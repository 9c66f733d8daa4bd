// The error state every command reports through, and the one way a lower layer ends the program.
#pragma once

#include "foundation/error_commands.h"
#include "foundation/string_value.h"

#include <cstdint>

// Records the code and ends the program: for faults a command cannot report and carry on from.
// The ending is the one the runtime installed at start-up (shutdown, then exit with code 0);
// before start-up the process just exits with code 0.
[[noreturn]] void end_with_error(int32_t code);
// The runtime's ending; it never returns.
using ProgramEnding = void (*)();
void set_program_ending(ProgramEnding ending);
