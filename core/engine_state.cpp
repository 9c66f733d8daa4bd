/*
 * The single definition of the shared engine state.
 */
#include "core/engine_state.h"

EngineState engine;
