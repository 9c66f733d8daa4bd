// The process-wide random generator: ISAAC with 256 words of state and the engine's own seeding.
#pragma once

#include "values/math_commands.h"

#include <cstdint>

struct RandomState {
    uint32_t count;
    uint32_t results[256];
    uint32_t memory[256];
    uint32_t acc_a, acc_b, acc_c;
};

extern RandomState random_state;
