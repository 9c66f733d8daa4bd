/*
 * Each call passes straight to SDL's performance counter, its frequency, 64-bit millisecond ticks,
 * or delay.
 */
#include "platform/clock.h"

#include <SDL.h>

uint64_t platform_counter() { return SDL_GetPerformanceCounter(); }
uint64_t platform_counter_frequency() { return SDL_GetPerformanceFrequency(); }
uint64_t platform_ticks_ms() { return SDL_GetTicks64(); }
void platform_sleep_ms(uint32_t ms) { SDL_Delay(ms); }
