// WAV files made in the test, and the audio output captured in a file by SDL's disk driver.
#pragma once

#include "foundation/engine_state.h"
#include "sound/sound_device.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct RiffChunk {
    std::string id;
    std::vector<uint8_t> body;
};

inline void put_u16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void put_u32(std::vector<uint8_t>& out, uint32_t value)
{
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

// "fmt " with the block alignment the other fields give unless one is named.
inline RiffChunk format_chunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int block_align = -1)
{
    RiffChunk chunk{"fmt ", {}};
    uint16_t align = block_align >= 0 ? static_cast<uint16_t>(block_align) : static_cast<uint16_t>(channels * bits / 8);
    put_u16(chunk.body, tag);
    put_u16(chunk.body, channels);
    put_u32(chunk.body, rate);
    put_u32(chunk.body, rate * align);
    put_u16(chunk.body, align);
    put_u16(chunk.body, bits);
    return chunk;
}

// The 40-byte extensible form whose sub-format GUID starts with sub_tag.
inline RiffChunk extensible_format_chunk(uint16_t sub_tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    RiffChunk chunk = format_chunk(0xFFFE, channels, rate, bits);
    put_u16(chunk.body, 22);
    put_u16(chunk.body, bits);
    put_u32(chunk.body, channels == 1 ? 4 : 3);
    put_u16(chunk.body, sub_tag);
    for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        chunk.body.push_back(b);
    return chunk;
}

// RIFF WAVE around the chunks, each odd-sized one followed by its pad byte. declared_sizes, when
// given, replaces the sizes written into the chunk headers.
inline std::vector<uint8_t> riff_file(const std::vector<RiffChunk>& chunks, const std::vector<int64_t>& declared_sizes = {})
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (size_t i = 0; i < chunks.size(); ++i) {
        out.insert(out.end(), chunks[i].id.begin(), chunks[i].id.end());
        int64_t size = i < declared_sizes.size() && declared_sizes[i] >= 0 ? declared_sizes[i]
                                                                            : static_cast<int64_t>(chunks[i].body.size());
        put_u32(out, static_cast<uint32_t>(size));
        out.insert(out.end(), chunks[i].body.begin(), chunks[i].body.end());
        if (chunks[i].body.size() % 2 == 1) out.push_back(0);
    }
    uint32_t riff_size = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff_size >> (8 * i));
    return out;
}

// A 441 Hz sine (100 frames a period at 44.1 kHz) of whole periods, starting and ending at 0.
inline std::vector<int16_t> sine_wave(int periods, double amplitude, int rate = 44100)
{
    std::vector<int16_t> samples;
    const int frames = periods * rate / 441;
    for (int i = 0; i < frames; ++i)
        samples.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * 441.0 * i / rate))));
    return samples;
}

// A quiet sine (amplitude 2000) that opens with a loud 20 ms burst (16000), so each start of it
// shows in a mix whatever the audio thread's timing: bursts stand above a threshold of 10000
// even over two quiet copies.
inline std::vector<int16_t> marked_tone(int periods)
{
    std::vector<int16_t> samples = sine_wave(periods, 2000);
    std::vector<int16_t> burst = sine_wave(9, 16000);
    std::copy(burst.begin(), burst.end(), samples.begin());
    return samples;
}

inline std::vector<uint8_t> sample_bytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) put_u16(bytes, static_cast<uint16_t>(s));
    return bytes;
}

// A 16-bit mono 44.1 kHz WAV of the samples.
inline std::vector<uint8_t> mono_wav(const std::vector<int16_t>& samples)
{
    return riff_file({format_chunk(1, 1, 44100, 16), {"data", sample_bytes(samples)}});
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

inline void wait_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A stretch of the output where either side is louder than the threshold.
struct LoudStretch {
    size_t start = 0;  // frames
    size_t end = 0;
    int peak_left = 0;
    int peak_right = 0;
};

// Stretches of loud output (16-bit stereo frames) separated by at least min_gap quiet frames.
inline std::vector<LoudStretch> loud_stretches(const std::vector<int16_t>& frames, int threshold, size_t min_gap)
{
    std::vector<LoudStretch> stretches;
    size_t last_loud = 0;
    for (size_t f = 0; f + 1 < frames.size(); f += 2) {
        int left = std::abs(frames[f]), right = std::abs(frames[f + 1]);
        if (left <= threshold && right <= threshold) continue;
        size_t frame = f / 2;
        if (stretches.empty() || frame - last_loud > min_gap) stretches.push_back({frame, frame, 0, 0});
        LoudStretch& s = stretches.back();
        s.end = frame;
        s.peak_left = std::max(s.peak_left, left);
        s.peak_right = std::max(s.peak_right, right);
        last_loud = frame;
    }
    return stretches;
}

// The engine's sound object and slots on SDL's disk audio driver: what the mixer plays goes to a
// file (16-bit stereo at 44.1 kHz) that output() reads once the device is closed.
class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = make_private_directory();
        setenv("TMPDIR", directory.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (directory + "output.raw").c_str(), 1);
        engine.sound = new SoundDevice;
        engine.sound_table = new SoundSlot[sound_slot_count];
        ASSERT_EQ(engine.sound->InitSound(), 1);
    }

    void TearDown() override { close_output(); }

    void close_output()
    {
        delete[] engine.sound_table;
        engine.sound_table = nullptr;
        delete engine.sound;
        engine.sound = nullptr;
    }

    // Closes the output and reads what it played, left and right interleaved.
    std::vector<int16_t> output()
    {
        close_output();
        std::ifstream file(directory + "output.raw", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::string file(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = directory + name;
        write_bytes(path, bytes);
        return path;
    }

    std::string directory;
};
