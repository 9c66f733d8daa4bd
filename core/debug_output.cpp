/*
 * Routes the program's debug and console output. Text for an attached debugger goes out with a
 * "TX" prefix, and breakpoints go out as "BP" plus the line in hex. Console calls pass straight to
 * the platform layer. assert_true on zero records error_assertion and ends the program, and
 * debug_break also unpauses the engine and asks for activation.
 */
#include "core/debug_output.h"

#include "core/engine_state.h"
#include "core/lifecycle.h"
#include "media/input_devices.h"
#include "platform/console.h"
#include "platform/debugger.h"
#include "values/last_error.h"

#include <cstdio>

void send_debugger_text(const StringValue& text)
{
    // With no debugger attached the text is dropped, so debug_print and assert_true's message cost
    // nothing then.
    if (!platform_debugger_attached()) return;
    platform_debugger_output((StringValue("TX") + text).c_str());
}

void debug_message(const char* text)
{
    // Sent only in debug mode, with a newline added, unlike debug_print.
    if (engine.debug_mode) send_debugger_text(StringValue(text) + "\n");
}

void debug_print(const StringValue& text)
{
    send_debugger_text(text);
}

void assert_true(int32_t value)
{
    if (value != 0) return;
    send_debugger_text(StringValue("Assertion: Value = ") + value + "\n");
    set_last_error(error_assertion);
    end_program();
}

void debug_break(int32_t line)
{
    if (!platform_debugger_attached()) return;
    char text[16];
    std::snprintf(text, sizeof text, "BP%x", static_cast<uint32_t>(line));
    platform_debugger_output(text);
    engine.paused = false;
    if (engine.input != nullptr) {
        engine.input->PollKeyboard();
        engine.input->movement_stale = 1;
    }
    engine.activation_requested = true;
}

void set_source_position(int32_t module, int32_t line)
{
    engine.current_source_module = module;
    engine.current_source_line = line;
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
