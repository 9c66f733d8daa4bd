// The engine's sound object and its table of sound slots, created at start-up, released at
// shutdown.
#pragma once

#include "platform/audio.h"

#include <cstdint>

constexpr int sound_slot_count = 4096;
constexpr int max_sound_buffers = 4;

class SoundDevice {
public:
    SoundDevice() = default;
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the audio output: 1, or 0 when there is none (the engine then runs silently: loads
    // fail, plays return -1). The output is not tied to the window on this platform.
    int InitSound();

    bool open = false;
};

// One loaded sound: up to 4 buffers that share its samples, so the sound can overlap itself.
// Buffer b of slot s plays on mixer channel s × 4 + b.
struct SoundSlot {
    SoundSlot() = default;
    ~SoundSlot() { Release(); }
    SoundSlot(const SoundSlot&) = delete;
    SoundSlot& operator=(const SoundSlot&) = delete;

    // Stops the buffers, frees the samples and empties the slot.
    void Release();

    int32_t buffer_count = 0;     // 1..4; 0 for an empty slot
    int32_t next_buffer = 0;      // the buffer the last play used
    SoundDevice* device = nullptr;  // null when loading failed
    SoundHandle samples = nullptr;
};

inline int mixer_channel(int slot, int buffer)
{
    return slot * max_sound_buffers + buffer;
}
