// Loading a 10 MB WAV packed in the program's archive into a sound slot, against reading the same
// member's bytes through the same resolver: what the WAV reader and the mixer's copy add to the
// unpacking. The audio output is SDL's silent dummy driver.
#include "files/archive.h"
#include "files/file_resolver.h"
#include "foundation/engine_state.h"
#include "platform/paths.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"
#include "wav_header.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// 16-bit stereo at 44.1 kHz (the mixer's own format, so nothing is converted): a tone with noise,
// about 59 seconds.
std::vector<uint8_t> make_wav(uint32_t data_size)
{
    std::vector<uint8_t> wav = pcm16_wav_header(2, 44100, data_size);
    std::mt19937 random(3);
    for (uint32_t i = 0; i < data_size / 2; ++i) {
        double tone = 8000 * std::sin(i * 0.0314);
        put_little_endian(wav, static_cast<uint16_t>(static_cast<int16_t>(tone) + static_cast<int16_t>(random() % 512)), 2);
    }
    return wav;
}

struct Fixture {
    std::string path;

    Fixture()
    {
        std::vector<uint8_t> archive = build_archive({{"music_track.wav", make_wav(10 << 20)}}, ArchivePositions::from_end);
        path = platform_temp_directory() + "bench_sound_" + std::to_string(getpid());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                     static_cast<std::streamsize>(archive.size()));
        create_file_resolvers(path);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine.sound = new SoundDevice;
        engine.sound_table = new SoundSlot[sound_slot_count];
        engine.sound->InitSound();
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_LoadSoundFromArchive(benchmark::State& state)
{
    fixture();
    if (!engine.sound->open) state.SkipWithError("no audio output");
    for (auto _ : state) {
        load_sound("Sounds/music_track.wav", 1, 1);
        if (engine.last_error_code != 0) state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (10 << 20));
}

void BM_ReadMemberBytes(benchmark::State& state)
{
    fixture();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!read_resolved_file("Sounds/music_track.wav", bytes)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (10 << 20));
}

}  // namespace

BENCHMARK(BM_LoadSoundFromArchive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadMemberBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
