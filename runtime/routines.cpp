#include "runtime/routines.h"

#include "foundation/debugger_channel.h"
#include "runtime/program_commands.h"

#include <cstring>

namespace {
const RoutineEntry* routine_table = nullptr;
}

void set_routine_table(const RoutineEntry* table)
{
    routine_table = table;
}

ProgramRoutine find_routine(const char* name)
{
    if (routine_table == nullptr || name == nullptr) return nullptr;
    for (const RoutineEntry* entry = routine_table; entry->routine != nullptr; ++entry) {
        if (entry->name != nullptr && std::strcmp(entry->name, name) == 0) return entry->routine;
    }
    return nullptr;
}

// 1 when a routine of that exact name was found and called, else 0 (and, except for the quit and
// window-message routines, a "CALLBYNAME" failure message to the debugger).
double call_by_name(const StringValue& name)
{
    if (ProgramRoutine routine = find_routine(name.c_str())) {
        routine();
        return 1;
    }
    if (name != "MRL_ON_QUIT" && name != "MRL_WIN32_MSG")
        send_debugger_text(StringValue("CALLBYNAME \"") + name + "\" *** failed ***\n");
    return 0;
}
