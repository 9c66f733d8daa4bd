// The program's routines, looked up by name.
#pragma once

#include "foundation/string_value.h"
#include "runtime/program.h"
#include "runtime/program_commands.h"

// The table the engine searches; the process entry installs the program's own.
void set_routine_table(const RoutineEntry* table);
