// The 44-byte header of a plain 16-bit PCM WAV file, for benchmarks that make their own sounds.
#pragma once

#include <cstdint>
#include <vector>

// Appends one little-endian value of `bytes` bytes.
inline void put_little_endian(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// RIFF, "fmt " and the "data" chunk's header for data_size bytes of 16-bit samples; the samples
// themselves are the caller's to append.
inline std::vector<uint8_t> pcm16_wav_header(uint16_t channels, uint32_t rate, uint32_t data_size)
{
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    put_little_endian(wav, 36 + data_size, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    const uint32_t block = channels * 2u;
    put_little_endian(wav, 16, 4);
    put_little_endian(wav, 1, 2);
    put_little_endian(wav, channels, 2);
    put_little_endian(wav, rate, 4);
    put_little_endian(wav, rate * block, 4);
    put_little_endian(wav, block, 2);
    put_little_endian(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put_little_endian(wav, data_size, 4);
    return wav;
}
