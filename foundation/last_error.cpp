/*
 * Keeps the last error code and its source line in the shared engine state, turns the code into
 * text, and ends the program through an installed hook.
 */
#include "foundation/last_error.h"

#include "foundation/engine_state.h"
#include "foundation/error_commands.h"

#include <cstdio>
#include <cstdlib>

namespace {

ProgramEnding program_ending = nullptr;

}  // namespace

// Stores the code and the source line the program last reported.
void set_last_error(int32_t code)
{
    engine.last_error_line = engine.current_source_line;
    engine.last_error_code = code;
}

void clear_last_error()
{
    // Only the code is reset; last_error_line keeps the line of the earlier error.
    engine.last_error_code = 0;
}

// "%.4d %s": the code in four digits and its message.
StringValue last_error_text()
{
    const char* message;
    switch (engine.last_error_code) {
    case error_none: message = "success"; break;
    case error_no_such_file: message = "no such file"; break;
    case error_out_of_memory: message = "out of memory"; break;
    case error_out_of_bounds: message = "out of bounds"; break;
    case error_out_of_data: message = "out of data"; break;
    default: message = "unknown error"; break;
    }
    char text[1024];
    // %.4d pads to four digits, so code 7 gives "0007 out of memory".
    std::snprintf(text, sizeof text, "%.4d %s", engine.last_error_code, message);
    return StringValue(text);
}

void set_program_ending(ProgramEnding ending)
{
    program_ending = ending;
}

void end_with_error(int32_t code)
{
    set_last_error(code);
    if (program_ending != nullptr) program_ending();
    // Reached when no ending is installed: flushes all C streams, then exits with code 0.
    std::fflush(nullptr);
    std::exit(0);
}
