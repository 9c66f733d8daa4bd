// Background music: one piece at a time, looped by a deadline the frame loop checks. The commands
// are in sound/sound_commands.h.
#pragma once

// A piece shorter than this loops every this many milliseconds.
constexpr double shortest_music_loop_ms = 500;

// Restarts looping music once its loop deadline has passed. The frame presentation, its pause
// loop, the waiting commands and the movie player run it; it costs a comparison when nothing is
// due.
void music_loop_check();
