/*
 * Defines the one process-wide EngineState that every subsystem reads and writes.
 */
#include "foundation/engine_state.h"

EngineState engine;
