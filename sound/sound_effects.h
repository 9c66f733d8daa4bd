// Sound effects: WAV files in numbered slots, played on the slot's buffers with volume and pan.
// The commands are in sound/sound_commands.h.
#pragma once

// Channel numbers the play command hands out: slot × 256 + buffer.
constexpr int sound_channel_stride = 256;

// A level in hundredths of a decibel (0 full, -10000 for -100 dB) as a linear factor.
float decibel_gain(int hundredths);
