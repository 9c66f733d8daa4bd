// The audio output: sound effects on numbered mixer channels, each with its own left and right
// gain. Output is 16-bit stereo at audio_output_rate.
#pragma once

#include <cstddef>
#include <cstdint>

// Samples in the mixer's own format, playable on any number of channels at once.
using SoundHandle = void*;

constexpr int audio_output_rate = 44100;

// Opens the default audio device with channel_count effect channels. False when there is no
// audio driver or no device; the engine then runs silently.
bool platform_audio_open(int channel_count);
// Stops everything and closes the device; the audio system is left for a later open.
void platform_audio_close();
bool platform_audio_is_open();

enum class PcmSampleType { u8, s16, s24, s32, f32 };

// Interleaved little-endian samples as a sound file stores them.
struct PcmLayout {
    PcmSampleType type = PcmSampleType::s16;
    int channels = 0;
    int rate = 0;
};

int pcm_bytes_per_sample(PcmSampleType type);

// Samples a reader fills (size bytes at bytes) before they become a sound. The block is larger
// than size: conversion to the mixer's format happens in place.
struct PcmBuffer {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    PcmLayout layout;
};

// False when the output is closed or the mixer cannot convert the layout (channels 1..8, a rate
// from 1 Hz to 384 kHz). size must be a whole number of frames.
bool platform_pcm_buffer(const PcmLayout& layout, size_t size, PcmBuffer& out);
void platform_pcm_buffer_free(PcmBuffer& buffer);
// Converts the filled buffer and takes it over (also when this fails); null on failure.
SoundHandle platform_sound_from_pcm(PcmBuffer& buffer);
// Halts every channel playing the sound first.
void platform_sound_free(SoundHandle sound);

// Plays the sound once from its start on the channel, halting what the channel played. Gains are
// linear factors, 1 for full level.
bool platform_channel_play(int channel, SoundHandle sound, float left_gain, float right_gain);
// Fades the channel out over a few milliseconds, so a stop never clicks; it counts as stopped at
// once.
void platform_channel_stop(int channel);
bool platform_channel_playing(int channel);

// The movie stream: 16-bit stereo frames at audio_output_rate mixed in after the channels, in the
// order written. Nothing when the output is closed.
void platform_audio_stream_write(const int16_t* frames, int frame_count);
// Drops what is still waiting.
void platform_audio_stream_clear();
