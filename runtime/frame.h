// Frame presentation: the swap, pacing to the frame-rate limit, and the frame's checks.
#pragma once

#include "runtime/program.h"
#include "runtime/window_commands.h"

#include <functional>

class GraphicsDevice;

// Swaps, clears and waits for the device's next frame time, pumping messages meanwhile.
void present_and_pace(GraphicsDevice& device, ProgramRoutine callback);
// The next frame time after a frame presented at now: one interval on, at most one more to catch
// up, else the present time plus one interval.
double next_frame_time_after(double next_frame_time, double interval, double now);
// Waits until at most 1 ms remains before the frame time: sleeps while more than 7 ms remain
// (waking 3 ms early), pumps without sleeping below that. Returns the clock's last reading.
double wait_for_frame_time(double frame_time, const std::function<double()>& clock,
                           const std::function<void(int)>& sleep, const std::function<void()>& pump);
