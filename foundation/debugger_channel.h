// The debugger channel: text for a debugger that listens to this process.
#pragma once

#include "foundation/string_value.h"

// "TX" + text to the debugger channel, when one listens.
void send_debugger_text(const StringValue& text);
// Engine diagnostics shown only in debug mode: "TX" + text + "\n".
void debug_message(const char* text);
