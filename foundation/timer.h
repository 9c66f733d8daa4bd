// The engine's millisecond clock.
#pragma once

#include <cstdint>

struct ClockState {
    bool high_resolution;
    double counter_frequency;
    double timer_base;  // first reading ever taken; 0 until then
};

extern ClockState clock_state;

void timer_init();
// Milliseconds since the first reading; the first call returns 0.
double timer_now();
// The program's clock: timer_now minus the reading taken at the end of start-up.
double elapsed_ms();
// Between the last two presented frames, at least 1.
double frame_time();
void sleep_ms(int32_t ms);
