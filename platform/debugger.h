// The debugger channel: where "TX" and "BP" messages go.
#pragma once

// True when a message would reach anyone: MARLUNE_DEBUG_CHANNEL names a file, or a tracer is
// attached to the process.
bool platform_debugger_attached();
// One message, written as one line.
void platform_debugger_output(const char* message);
