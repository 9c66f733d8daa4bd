// The foundation every subsystem stands on: the engine state, text and numbers as text, the error
// state and log, the timer, platform information and the debugger channel.
#pragma once

#include "foundation/debugger_channel.h"
#include "foundation/engine_state.h"
#include "foundation/error_log.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "foundation/platform_info.h"
#include "foundation/program.h"
#include "foundation/string_value.h"
#include "foundation/timer.h"
