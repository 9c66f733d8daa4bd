// Application core: start-up and shutdown, timers, platform information, routines by name,
// debug output, frame presentation.
#pragma once

#include "core/debug_output.h"
#include "core/engine_state.h"
#include "core/error_log.h"
#include "core/lifecycle.h"
#include "core/native_import.h"
#include "core/platform_info.h"
#include "core/presentation.h"
#include "core/process_commands.h"
#include "core/program.h"
#include "core/routines.h"
#include "core/timer.h"
