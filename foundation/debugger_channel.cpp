/*
 * Forwards text to a debugger only while one is attached; debug_message also needs
 * engine.debug_mode and adds a line end.
 */
#include "foundation/debugger_channel.h"

#include "foundation/engine_state.h"
#include "platform/debugger.h"

void send_debugger_text(const StringValue& text)
{
    if (!platform_debugger_attached()) return;
    platform_debugger_output((StringValue("TX") + text).c_str());
}

void debug_message(const char* text)
{
    if (engine.debug_mode) send_debugger_text(StringValue(text) + "\n");
}
