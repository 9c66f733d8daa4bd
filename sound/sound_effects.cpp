/*
 * Loads WAV files into the engine's slot table and plays them on each slot's buffers. The channel
 * a program sees is slot × sound_channel_stride + buffer, while the mixer is addressed by
 * mixer_channel (slot × 4 + buffer). play_sound hands out the first kind, and stop_sound and
 * sound_playing split it back into slot and buffer. Each slot's next_buffer moves through its
 * buffers when the current one is busy.
 */
#include "sound/sound_effects.h"

#include "files/file_resolver.h"
#include "foundation/engine_state.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"
#include "sound/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

bool slot_in_range(int32_t slot)
{
    return slot >= 0 && slot < sound_slot_count;
}

SoundSlot* slot_at(int32_t slot)
{
    // Null both when the table was never created and when the slot number is outside 0..4095.
    return engine.sound_table != nullptr && slot_in_range(slot) ? &engine.sound_table[slot] : nullptr;
}

bool output_open()
{
    return engine.sound != nullptr && engine.sound->open;
}

void stop_buffer(int32_t slot, int buffer)
{
    platform_channel_stop(mixer_channel(slot, buffer));
}

}  // namespace

float decibel_gain(int hundredths)
{
    // Turns hundredths of a decibel into amplitude as 10^(h / 2000), so -2000 gives 0.1 and -5000
    // about 0.0032.
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

void load_sound(const StringValue& file, double slot_number, double buffers)
{
    clear_last_error();
    std::string path;
    const bool found = main_resolver().resolve(file.c_str(), path, true);
    const int32_t slot = truncate_to_int32(slot_number);
    if (!slot_in_range(slot)) {
        set_last_error(error_out_of_memory);
        return;
    }
    SoundSlot* target = slot_at(slot);
    if (target == nullptr) {
        set_last_error(error_no_such_file);
        return;
    }
    target->Release();
    // The count is set before loading and put back to 0 on failure, so a failed load leaves an
    // empty slot. A request for 0 becomes 1 and 9 becomes 4.
    target->buffer_count = std::clamp(truncate_to_int32(buffers), 1, max_sound_buffers);
    // Release left the samples null, so a missing file or a closed output reaches the failure
    // branch below.
    if (found && output_open()) target->samples = load_wav_sound(path.c_str());
    if (target->samples == nullptr) {
        target->buffer_count = 0;
        set_last_error(error_no_such_file);
        return;
    }
    target->device = engine.sound;
}

double play_sound(double slot_number, double pan, double volume)
{
    const int32_t slot = truncate_to_int32(slot_number);
    if (!slot_in_range(slot)) {
        set_last_error(error_out_of_memory);
        return -1;
    }
    // For example, pan 0.5 becomes 5000 and volume 0.5 becomes 50 percent.
    const int32_t pan_hundredths = truncate_to_int32(std::clamp(pan, -1.0, 1.0) * 10000);
    const int32_t volume_percent = truncate_to_int32(std::clamp(volume, 0.0, 1.0) * 100);
    SoundSlot* sound = slot_at(slot);
    if (sound == nullptr || sound->buffer_count == 0 || sound->device == nullptr || !output_open()) return -1;

    int buffer = sound->next_buffer;
    if (platform_channel_playing(mixer_channel(slot, buffer))) {
        // A playing single-buffer sound is not restarted; otherwise the next buffer is taken,
        // cut off if it still plays.
        if (sound->buffer_count == 1) return -1;
        // Buffers wrap around: with 3 buffers, a busy buffer 2 hands the play to buffer 0.
        buffer = sound->next_buffer = (buffer + 1) % sound->buffer_count;
    }
    // A volume of 50 percent becomes 5000 - 10000 = -5000 hundredths, a factor of about 0.0032. A
    // volume of 100 percent becomes 0, which is full scale.
    const float level = decibel_gain(volume_percent * 100 - 10000);
    // Pan turns the other side down by its amount.
    const float left = level * (pan_hundredths > 0 ? decibel_gain(-pan_hundredths) : 1.0f);
    const float right = level * (pan_hundredths < 0 ? decibel_gain(pan_hundredths) : 1.0f);
    if (!platform_channel_play(mixer_channel(slot, buffer), sound->samples, left, right)) return -1;
    // Slot 2, buffer 1 comes back as 513.
    return slot * sound_channel_stride + buffer;
}

void stop_sound(double channel_number)
{
    const int32_t channel = truncate_to_int32(channel_number);
    if (channel < 0) return;
    const int32_t slot = channel / sound_channel_stride;
    // 513 splits into slot 2, buffer 1. Channel 255 in slot 0 is past any buffer count, so it
    // stops all of slot 0's buffers.
    const int buffer = channel % sound_channel_stride;
    SoundSlot* sound = slot_at(slot);
    if (sound == nullptr) return;
    if (buffer < sound->buffer_count) {
        stop_buffer(slot, buffer);
        return;
    }
    for (int b = 0; b < sound->buffer_count; ++b) stop_buffer(slot, b);
}

double sound_playing(double channel_number)
{
    const int32_t channel = truncate_to_int32(channel_number);
    const int32_t slot = channel / sound_channel_stride;
    if (channel < 0 || !slot_in_range(slot)) {
        set_last_error(error_out_of_memory);
        return 0;
    }
    const int buffer = channel % sound_channel_stride;
    SoundSlot* sound = slot_at(slot);
    if (sound == nullptr || buffer >= sound->buffer_count) return 0;
    return platform_channel_playing(mixer_channel(slot, buffer)) ? 1 : 0;
}

void stop_all_sounds()
{
    if (engine.sound_table == nullptr) return;
    for (int32_t slot = 0; slot < sound_slot_count; ++slot) {
        for (int b = 0; b < engine.sound_table[slot].buffer_count; ++b) stop_buffer(slot, b);
    }
}
