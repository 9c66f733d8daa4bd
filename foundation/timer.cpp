#include "foundation/timer.h"

#include "foundation/engine_state.h"
#include "foundation/system_commands.h"
#include "foundation/number_text.h"
#include "platform/clock.h"

ClockState clock_state;

void timer_init()
{
    clock_state.high_resolution = false;
    uint64_t frequency = platform_counter_frequency();
    if (frequency > 0) {
        clock_state.high_resolution = true;
        clock_state.counter_frequency = static_cast<double>(frequency);
    }
}

// Milliseconds since the first reading; the first call returns 0.
double timer_now()
{
    if (clock_state.high_resolution) {
        // Wide product so a long uptime on a nanosecond counter cannot overflow.
        unsigned __int128 product = static_cast<unsigned __int128>(platform_counter()) * 1000u;
        double ms = static_cast<double>(product) / clock_state.counter_frequency;
        if (clock_state.timer_base == 0) {
            clock_state.timer_base = ms;
            return 0;
        }
        return ms - clock_state.timer_base;
    }
    uint32_t ticks = static_cast<uint32_t>(platform_ticks_ms());
    if (clock_state.timer_base == 0) clock_state.timer_base = ticks;
    return static_cast<double>(static_cast<uint32_t>(platform_ticks_ms())) - clock_state.timer_base;
}

// The program's clock: timer_now minus the reading taken at the end of start-up.
double elapsed_ms()
{
    return timer_now() - engine.timer_origin;
}

// Between the last two presented frames, at least 1.
double frame_time()
{
    // Programs divide by it: never less than a millisecond.
    double difference = engine.frame_time_now - engine.frame_time_previous;
    return difference > 1 ? difference : 1;
}

void sleep_ms(double milliseconds)
{
    int32_t ms = truncate_to_int32(milliseconds);
    if (ms > 0) platform_sleep_ms(static_cast<uint32_t>(ms));
}
