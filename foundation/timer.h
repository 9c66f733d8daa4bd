// The engine's millisecond clock.
#pragma once

#include "foundation/system_commands.h"

#include <cstdint>

struct ClockState {
    bool high_resolution;
    double counter_frequency;
    double timer_base;  // first reading ever taken; 0 until then
};

extern ClockState clock_state;

void timer_init();
