#include "sound/sound_device.h"

SoundDevice::~SoundDevice()
{
    if (open) platform_audio_close();
}

int SoundDevice::InitSound()
{
    open = platform_audio_open(sound_slot_count * max_sound_buffers);
    return open ? 1 : 0;
}

void SoundSlot::Release()
{
    // Freeing the samples halts every buffer playing them.
    platform_sound_free(samples);
    samples = nullptr;
    buffer_count = 0;
    next_buffer = 0;
    device = nullptr;
}
