// The program's routines, looked up by name.
#pragma once

#include "foundation/program.h"
#include "foundation/string_value.h"

// The table the engine searches; the process entry installs the program's own.
void set_routine_table(const RoutineEntry* table);
ProgramRoutine find_routine(const char* name);
// 1 when a routine of that exact name was found and called, else 0 (and, except for the quit and
// window-message routines, a "CALLBYNAME" failure message to the debugger).
double call_by_name(const StringValue& name);
