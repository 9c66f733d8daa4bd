// The runtime: process entry, start-up and shutdown, frame presentation and the window procedure,
// process commands, routines by name, native import and the debug commands.
#pragma once

#include "runtime/debug_commands.h"
#include "runtime/frame.h"
#include "runtime/lifecycle.h"
#include "runtime/native_import.h"
#include "runtime/process_commands.h"
#include "runtime/routines.h"
#include "runtime/waiting_commands.h"
#include "runtime/window_commands.h"
