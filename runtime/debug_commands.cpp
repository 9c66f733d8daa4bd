/*
 * Script commands for debug output, assertions, breakpoints, the current source position and the
 * process console. Each one forwards to the debugger channel, the platform console or the shared
 * engine state.
 */
#include "runtime/debug_commands.h"

#include "foundation/debugger_channel.h"
#include "foundation/engine_state.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "media/input_devices.h"
#include "platform/console.h"
#include "platform/debugger.h"

#include <cstdio>

void debug_print(const StringValue& text)
{
    send_debugger_text(text);
}

// Ends the program with error 21 when the value is 0.
void assert_true(double number)
{
    // Truncation decides the result: 0.7 and -0.5 both become 0 and fail the assertion.
    int32_t value = truncate_to_int32(number);
    if (value != 0) return;
    // The value reported is always the truncated 0.
    send_debugger_text(StringValue("Assertion: Value = ") + value + "\n");
    end_with_error(error_assertion);
}

// "BP" + the line in lower-case hexadecimal, then the window is brought back at the next frame.
void debug_break(double line_number)
{
    int32_t line = truncate_to_int32(line_number);
    // Without an attached debugger the command does nothing.
    if (!platform_debugger_attached()) return;
    char text[16];
    std::snprintf(text, sizeof text, "BP%x", static_cast<uint32_t>(line));
    platform_debugger_output(text);
    engine.paused = false;
    if (engine.input != nullptr) {
        // Polling here updates the key state after the stop, and the movement is marked stale.
        engine.input->PollKeyboard();
        engine.input->movement_stale = 1;
    }
    // present_frame shows and raises the window at the next frame, and this request also ends its
    // pause loop.
    engine.activation_requested = true;
}

void set_source_position(double module, double line)
{
    engine.current_source_module = truncate_to_int32(module);
    engine.current_source_line = truncate_to_int32(line);
}

void open_console()
{
    platform_open_console();
}

void console_write(const StringValue& text)
{
    platform_write_output(text.c_str());
}

void console_write_error(const StringValue& text)
{
    platform_write_error(text.c_str());
}

StringValue console_read_line()
{
    return StringValue(platform_read_line(4094).c_str());
}
