// The music loop check runs every frame (and in every wait): its cost with no music, and with
// looping music whose deadline has not come, against one reading of the engine's timer, the least
// the check can do. Audio goes to SDL's silent dummy driver.
#include "foundation/engine_state.h"
#include "foundation/timer.h"
#include "platform/paths.h"
#include "sound/music.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"
#include "wav_header.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// A minute of 16-bit mono silence: the deadline stays far ahead while the benchmark runs.
std::string write_long_wav()
{
    const uint32_t data_size = 44100 * 2 * 60;
    std::vector<uint8_t> wav = pcm16_wav_header(1, 44100, data_size);
    wav.resize(wav.size() + data_size);
    std::string path = platform_temp_directory() + "bench_music_" + std::to_string(getpid()) + ".wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    return path;
}

void open_output()
{
    static bool opened = [] {
        timer_init();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine.sound = new SoundDevice;
        return engine.sound->InitSound() == 1;
    }();
    (void)opened;
}

void BM_TimerReading(benchmark::State& state)
{
    timer_init();
    for (auto _ : state) benchmark::DoNotOptimize(timer_now());
}

void BM_LoopCheckWithoutMusic(benchmark::State& state)
{
    open_output();
    stop_music();
    for (auto _ : state) music_loop_check();
}

void BM_LoopCheckWithLoopingMusic(benchmark::State& state)
{
    open_output();
    std::string path = write_long_wav();
    play_music(path.c_str(), 1);
    if (music_playing() == 0) state.SkipWithError("music did not start");
    for (auto _ : state) music_loop_check();
    stop_music();
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_TimerReading)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoopCheckWithoutMusic)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoopCheckWithLoopingMusic)->Repetitions(5)->ReportAggregatesOnly(true);
