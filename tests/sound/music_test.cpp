// Music on the disk audio driver: looping by the deadline (every 500 ms at least), volume,
// restart and stop, and files that do not open.
#include "foundation/last_error.h"
#include "foundation/timer.h"
#include "sound/music.h"
#include "sound/sound_commands.h"
#include "sound_fixture.h"

namespace {

// The starts of the loud stretches in milliseconds.
std::vector<double> starts_of(const std::vector<LoudStretch>& heard)
{
    std::vector<double> starts;
    for (const LoudStretch& s : heard) starts.push_back(s.start * 1000.0 / 44100);
    return starts;
}

// Runs the loop check every 2 ms for run_ms, as the frame loop would.
void run_loop_checks(int run_ms)
{
    double end = timer_now() + run_ms;
    while (timer_now() < end) {
        music_loop_check();
        wait_ms(2);
    }
}

class Music : public DiskAudio {
protected:
    void SetUp() override
    {
        timer_init();
        DiskAudio::SetUp();
    }

    // Loops the piece for run_ms, then lets the audio thread catch up (it runs late on a loaded
    // machine) and gives the starts heard, in milliseconds of output.
    std::vector<double> loop_starts(const std::string& path, int run_ms)
    {
        play_music(path.c_str(), 1);
        EXPECT_EQ(engine.last_error_code, 0);
        run_loop_checks(run_ms);
        EXPECT_EQ(music_playing(), 1);
        wait_ms(400);
        stop_music();
        EXPECT_EQ(music_playing(), 0);
        return starts_of(loud_stretches(output(), 10000, 2205));
    }
};

// Output time follows the loop check's clock only roughly when the audio thread runs late, so
// the starts are counted and their spacing bounded: a late thread shortens a spacing, never
// lengthens it much.
TEST_F(Music, APieceShorterThan500MsLoopsEvery500Ms)
{
    std::vector<double> starts = loop_starts(file("short.wav", mono_wav(marked_tone(44))), 1800);  // 100 ms
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 300) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 560) << i;
    }
}

TEST_F(Music, ALongerPieceLoopsAtItsOwnLength)
{
    std::vector<double> starts = loop_starts(file("long.wav", mono_wav(marked_tone(309))), 2300);  // 700 ms
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 500) << i;
        EXPECT_LE(starts[i] - starts[i - 1], 760) << i;
    }
}

TEST_F(Music, PlaysOnceAtItsVolumeRestartsAndStops)
{
    std::string tone = file("tone.wav", mono_wav(sine_wave(88, 16000)));  // 200 ms
    set_music_volume(0.25);  // play_music sets full volume again
    play_music(tone.c_str(), 0);
    EXPECT_EQ(music_playing(), 1);
    wait_ms(400);
    run_loop_checks(10);
    EXPECT_EQ(music_playing(), 0);

    set_music_volume(0.5);
    restart_music();
    EXPECT_EQ(music_playing(), 1);
    wait_ms(400);

    play_music(tone.c_str(), 0);
    wait_ms(100);
    stop_music();
    EXPECT_EQ(music_playing(), 0);
    wait_ms(200);
    restart_music();  // nothing left to restart
    EXPECT_EQ(music_playing(), 0);

    std::vector<LoudStretch> heard = loud_stretches(output(), 30, 4410);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0].peak_left, 16000, 200);
    EXPECT_NEAR(heard[1].peak_left, 8000, 200);
    // Stopped 100 ms into its 200.
    EXPECT_LT((heard[2].end - heard[2].start) * 1000.0 / 44100, 180);
}

TEST_F(Music, FilesThatDoNotOpenSetError3AndLeaveNothingPlaying)
{
    play_music(file("tone.wav", mono_wav(sine_wave(441, 8000))).c_str(), 1);
    for (const std::string& path : {directory + "missing.ogg", file("noise.ogg", std::vector<uint8_t>(300, 0x5A))}) {
        play_music(path.c_str(), 1);
        EXPECT_EQ(engine.last_error_code, error_no_such_file) << path;
        EXPECT_EQ(music_playing(), 0) << path;
        run_loop_checks(10);
    }
    clear_last_error();
    play_music("", 0);
    EXPECT_EQ(engine.last_error_code, error_no_such_file);
}

}  // namespace
