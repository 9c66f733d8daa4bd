// Start-up and the process's start after main; the program's own folder.
#pragma once

#include "foundation/string_value.h"
#include "runtime/program.h"
#include "runtime/program_commands.h"

#include <string>

// Creates the engine's objects in their binding order; 0 when the window cannot be created.
int initialise_engine(int show_mode, const StringValue& title);

// The process's start after main: command line, settings, start-up, the program, the end.
[[noreturn]] void window_entry(const ProgramDefinition& program, int show_mode);

// The directory of the program's own file, with "/" separators and no trailing "/".
std::string program_directory();
