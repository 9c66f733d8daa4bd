#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <deque>
#include <mutex>
#include <cmath>
#include <memory>

namespace {

// A stop fades the channel to silence over this many frames (5 ms) instead of cutting the wave.
constexpr int stop_ramp_frames = audio_output_rate / 200;
// The halt after a stop comes late enough that the fade has been mixed even when the audio
// thread runs a buffer late.
constexpr int stop_halt_delay_ms = 60;

// What the gain effect of one channel applies. The main thread writes the gains only while the
// channel is halted; stopping is the one field it changes while the channel plays.
struct ChannelGain {
    float left = 1;
    float right = 1;
    std::atomic<bool> stopping{false};
    int ramp_left = 0;  // frames of the stop fade still to mix; the audio thread's own
};

struct AudioOutput {
    bool open = false;
    int channel_count = 0;
    std::unique_ptr<ChannelGain[]> gains;
};

AudioOutput output;

// Sound of the movie playing, mixed in after the channels. Writes beyond a few seconds ahead are
// dropped, so a decoder running ahead cannot grow it without end.
constexpr size_t movie_stream_limit = 5 * audio_output_rate * 2;

struct MovieStream {
    std::mutex lock;
    std::deque<int16_t> samples;
};

MovieStream movie_stream;

void SDLCALL mix_movie_stream(void*, Uint8* stream, int length)
{
    std::lock_guard<std::mutex> guard(movie_stream.lock);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    const size_t count = std::min(static_cast<size_t>(length / 2), movie_stream.samples.size());
    for (size_t i = 0; i < count; ++i) {
        int sum = out[i] + movie_stream.samples[i];
        out[i] = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
    }
    movie_stream.samples.erase(movie_stream.samples.begin(), movie_stream.samples.begin() + static_cast<long>(count));
}

int16_t scaled_sample(int16_t sample, float gain)
{
    float value = std::nearbyint(sample * gain);
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return static_cast<int16_t>(value);
}

// Runs on the audio thread for each playing channel, on its share of the mix (16-bit stereo).
void SDLCALL apply_channel_gain(int, void* stream, int length, void* data)
{
    ChannelGain& gain = *static_cast<ChannelGain*>(data);
    int16_t* samples = static_cast<int16_t*>(stream);
    const int frames = length / 4;
    const bool stopping = gain.stopping.load(std::memory_order_relaxed);
    for (int frame = 0; frame < frames; ++frame) {
        float fade = 1;
        if (stopping) {
            fade = static_cast<float>(gain.ramp_left) / stop_ramp_frames;
            if (gain.ramp_left > 0) --gain.ramp_left;
        }
        samples[2 * frame] = scaled_sample(samples[2 * frame], gain.left * fade);
        samples[2 * frame + 1] = scaled_sample(samples[2 * frame + 1], gain.right * fade);
    }
}

bool valid_channel(int channel)
{
    return output.open && channel >= 0 && channel < output.channel_count;
}

SDL_AudioFormat sdl_format(PcmSampleType type)
{
    switch (type) {
    case PcmSampleType::u8:
        return AUDIO_U8;
    case PcmSampleType::s16:
        return AUDIO_S16LSB;
    case PcmSampleType::s24:  // widened to 32 bits before conversion
    case PcmSampleType::s32:
        return AUDIO_S32LSB;
    case PcmSampleType::f32:
        return AUDIO_F32LSB;
    }
    return AUDIO_S16LSB;
}

bool build_conversion(const PcmLayout& layout, SDL_AudioCVT& cvt)
{
    if (layout.channels < 1 || layout.channels > 8 || layout.rate < 100 || layout.rate > 384000) return false;
    return SDL_BuildAudioCVT(&cvt, sdl_format(layout.type), static_cast<Uint8>(layout.channels), layout.rate,
                             AUDIO_S16SYS, 2, audio_output_rate) >= 0;
}

// 24-bit samples become 32-bit ones (the low byte zero), working from the end so the wider
// samples never overwrite ones not yet read.
size_t widen_24_bit_samples(uint8_t* bytes, size_t size)
{
    const size_t count = size / 3;
    for (size_t i = count; i-- > 0;) {
        uint8_t low = bytes[3 * i], middle = bytes[3 * i + 1], high = bytes[3 * i + 2];
        bytes[4 * i] = 0;
        bytes[4 * i + 1] = low;
        bytes[4 * i + 2] = middle;
        bytes[4 * i + 3] = high;
    }
    return count * 4;
}

}  // namespace

bool platform_audio_open(int channel_count)
{
    if (output.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The effects work on 16-bit stereo: no other output format is accepted, SDL converts for the
    // device if it must.
    if (Mix_OpenAudioDevice(audio_output_rate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_AllocateChannels(channel_count) != channel_count) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    output.gains = std::make_unique<ChannelGain[]>(static_cast<size_t>(channel_count));
    Mix_SetPostMix(mix_movie_stream, nullptr);
    output.channel_count = channel_count;
    output.open = true;
    return true;
}

void platform_audio_close()
{
    if (!output.open) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    platform_audio_stream_clear();
    output.gains.reset();
    output.channel_count = 0;
    output.open = false;
}

bool platform_audio_is_open()
{
    return output.open;
}

int pcm_bytes_per_sample(PcmSampleType type)
{
    switch (type) {
    case PcmSampleType::u8:
        return 1;
    case PcmSampleType::s16:
        return 2;
    case PcmSampleType::s24:
        return 3;
    case PcmSampleType::s32:
    case PcmSampleType::f32:
        return 4;
    }
    return 2;
}

bool platform_pcm_buffer(const PcmLayout& layout, size_t size, PcmBuffer& out)
{
    out = PcmBuffer{};
    SDL_AudioCVT cvt;
    if (!output.open || size == 0 || !build_conversion(layout, cvt)) return false;
    size_t frame_size = static_cast<size_t>(pcm_bytes_per_sample(layout.type)) * layout.channels;
    if (size % frame_size != 0) return false;
    size_t converted = layout.type == PcmSampleType::s24 ? size / 3 * 4 : size;
    if (converted > static_cast<size_t>(INT_MAX / cvt.len_mult)) return false;
    size_t capacity = std::max(size, converted * static_cast<size_t>(cvt.len_mult));
    out.bytes = static_cast<uint8_t*>(SDL_malloc(capacity));
    if (out.bytes == nullptr) return false;
    out.size = size;
    out.layout = layout;
    return true;
}

void platform_pcm_buffer_free(PcmBuffer& buffer)
{
    SDL_free(buffer.bytes);
    buffer = PcmBuffer{};
}

SoundHandle platform_sound_from_pcm(PcmBuffer& buffer)
{
    SDL_AudioCVT cvt;
    if (buffer.bytes == nullptr || !output.open || !build_conversion(buffer.layout, cvt)) {
        platform_pcm_buffer_free(buffer);
        return nullptr;
    }
    size_t size = buffer.size;
    if (buffer.layout.type == PcmSampleType::s24) size = widen_24_bit_samples(buffer.bytes, size);
    cvt.buf = buffer.bytes;
    cvt.len = static_cast<int>(size);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        platform_pcm_buffer_free(buffer);
        return nullptr;
    }
    Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buffer.bytes, length);
    if (chunk == nullptr) {
        platform_pcm_buffer_free(buffer);
        return nullptr;
    }
    // The chunk owns the samples from here: freeing it frees them.
    chunk->allocated = 1;
    buffer = PcmBuffer{};
    return chunk;
}

void platform_sound_free(SoundHandle sound)
{
    if (sound != nullptr) Mix_FreeChunk(static_cast<Mix_Chunk*>(sound));
}

bool platform_channel_play(int channel, SoundHandle sound, float left_gain, float right_gain)
{
    if (!valid_channel(channel) || sound == nullptr) return false;
    // Halting first drops the channel's old effect, and the gains may then be written safely:
    // nothing mixes a halted channel.
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    ChannelGain& gain = output.gains[channel];
    gain.left = left_gain;
    gain.right = right_gain;
    gain.ramp_left = stop_ramp_frames;
    gain.stopping.store(false);
    if (Mix_RegisterEffect(channel, apply_channel_gain, nullptr, &gain) == 0) return false;
    if (Mix_PlayChannel(channel, static_cast<Mix_Chunk*>(sound), 0) != channel) {
        Mix_UnregisterAllEffects(channel);
        return false;
    }
    return true;
}

void platform_channel_stop(int channel)
{
    if (!valid_channel(channel) || !Mix_Playing(channel)) return;
    output.gains[channel].stopping.store(true);
    Mix_ExpireChannel(channel, stop_halt_delay_ms);
}

bool platform_channel_playing(int channel)
{
    return valid_channel(channel) && Mix_Playing(channel) && !output.gains[channel].stopping.load();
}

void platform_audio_stream_write(const int16_t* frames, int frame_count)
{
    if (!output.open || frame_count <= 0) return;
    std::lock_guard<std::mutex> guard(movie_stream.lock);
    const size_t room = movie_stream_limit - std::min(movie_stream_limit, movie_stream.samples.size());
    const size_t count = std::min(room, static_cast<size_t>(frame_count) * 2);
    movie_stream.samples.insert(movie_stream.samples.end(), frames, frames + count);
}

void platform_audio_stream_clear()
{
    std::lock_guard<std::mutex> guard(movie_stream.lock);
    movie_stream.samples.clear();
}
