// Program and process: what a program defines and sets, its end, its command line, its routines by name.
#pragma once

#include "foundation/engine_state.h"
#include "foundation/string_value.h"
#include "runtime/program.h"

[[noreturn]] void end_program();  // Shuts down and exits with code 0.
void shutdown_engine();  // Offers MRL_ON_QUIT once, then releases the engine.
StringValue get_command_line();  // The program's command line.
void set_command_line(const StringValue& line);  // Replaces the command line the program reads.
ProgramRoutine find_routine(const char* name);  // The routine of that exact name, or null.
double call_by_name(const StringValue& name);  // Calls the routine of that name; 1 when found.
void import_native_function(const StringValue& module, const StringValue& function, void** out);  // A function of a native library by module and name, or null.
