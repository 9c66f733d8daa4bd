// Start-up, the two ways out, and the command line.
#pragma once

#include "foundation/program.h"
#include "foundation/string_value.h"

#include <string>

// Creates the engine's objects in their binding order; 0 when the window cannot be created.
int initialise_engine(int show_mode, const StringValue& title);
// Offers "MRL_ON_QUIT" once, then releases the engine's objects in their binding order. A second
// call releases nothing twice.
void shutdown_engine();
// Logs the end position in debug mode, shuts down and exits with code 0, errors included.
[[noreturn]] void end_program();

// The process's start after main: command line, settings, start-up, the program, the end.
[[noreturn]] void window_entry(const ProgramDefinition& program, int show_mode);

StringValue get_command_line();
void set_command_line(const StringValue& line);

// The directory of the program's own file, with "/" separators and no trailing "/".
std::string program_directory();
