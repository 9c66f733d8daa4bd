// What a program gives the engine: its settings routine, its routine table and its main routine.
#pragma once

// A program routine takes nothing; the engine ignores its number result.
using ProgramRoutine = double (*)();

struct RoutineEntry {
    ProgramRoutine routine;  // null ends the table
    const char* name;
};

struct ProgramDefinition {
    void (*apply_settings)();
    const RoutineEntry* routines;
    void (*main_routine)();
};

// Supplied by every program that links the engine's process entry.
void apply_program_settings();
extern const RoutineEntry program_routines[];
void program_main();
