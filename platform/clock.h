// Monotonic clock and sleeping.
#pragma once

#include <cstdint>

uint64_t platform_counter();
uint64_t platform_counter_frequency();
uint64_t platform_ticks_ms();
void platform_sleep_ms(uint32_t ms);
