// Sound slots on the disk audio driver: levels and pan in what the mixer played, the buffer choice
// and stealing, stopping without a click, and the commands' answers to bad numbers.
#include "files/memory_files.h"
#include "foundation/last_error.h"
#include "sound/sound_commands.h"
#include "sound/sound_effects.h"
#include "sound_fixture.h"

#include <cstring>

namespace {

using SoundEffects = DiskAudio;

TEST(SoundLevels, HundredthsOfADecibelBecomeLinearGain)
{
    // Gains follow 10^(h/2000) for h hundredths of a decibel: −600 gives 10^−0.3 ≈ 0.501187, −2000
    // gives 0.1, and −10000 gives 1e-5.
    EXPECT_FLOAT_EQ(decibel_gain(0), 1.0f);
    EXPECT_NEAR(decibel_gain(-600), 0.501187, 1e-5);
    EXPECT_NEAR(decibel_gain(-2000), 0.1, 1e-7);
    EXPECT_NEAR(decibel_gain(-10000), 1e-5, 1e-10);
}

TEST_F(SoundEffects, PlayedSoundsAreHeardAtTheirLevelAndPan)
{
    const double amplitude = 16000;
    std::vector<int16_t> tone = sine_wave(40, amplitude);  // 91 ms
    std::vector<uint8_t> left_only;
    // Each frame stores left then right. Right stays 0, so this file should sound only on the
    // left.
    for (int16_t s : tone) {
        put_u16(left_only, static_cast<uint16_t>(s));
        put_u16(left_only, 0);
    }
    std::vector<uint8_t> eight_bit;
    // Unsigned 8-bit samples centre on 128; dividing by 256 maps ±16000 to about ±62.
    for (int16_t s : tone) eight_bit.push_back(static_cast<uint8_t>(128 + s / 256));
    load_sound(file("mono.wav", mono_wav(tone)).c_str(), 0, 1);
    load_sound(file("stereo.wav", riff_file({format_chunk(1, 2, 44100, 16), {"data", left_only}})).c_str(), 1, 1);
    load_sound(file("eight.wav", riff_file({format_chunk(1, 1, 44100, 8), {"data", eight_bit}})).c_str(), 2, 1);
    // Half the rate: the mixer resamples, the level stays.
    load_sound(file("half_rate.wav", riff_file({format_chunk(1, 1, 22050, 16),
                                                 {"data", sample_bytes(sine_wave(40, amplitude, 22050))}}))
                   .c_str(),
               3, 1);
    // Checked once after all four loads, since nothing clears the error code between them.
    ASSERT_EQ(engine.last_error_code, 0);

    struct Case {
        const char* what;
        int slot;
        double pan, volume;
        double left, right;  // expected peaks
    };
    // The expected peaks match decibel_gain. Volume 0.8 is 2000 hundredths down, a gain of 0.1.
    // Pan 0.3 lowers the left by 3000, giving 10^−1.5 ≈ 0.0316. Pan 1 lowers it by 10000, giving
    // 1e-5, heard as 0.
    const Case cases[] = {
        {"full volume, centred", 0, 0, 1, amplitude, amplitude},
        {"pan -2 is fully left", 0, -2, 1, amplitude, 0},
        {"pan 1 is fully right", 0, 1, 1, 0, amplitude},
        {"volume 1.5 is full volume", 0, 0, 1.5, amplitude, amplitude},
        {"volume 0.8 is -20 dB", 0, 0, 0.8, amplitude / 10, amplitude / 10},
        {"pan 0.3 turns the left side down by 30 dB", 0, 0.3, 1, amplitude * 0.0316228, amplitude},
        {"a stereo file keeps its sides", 1, 0, 1, amplitude, 0},
        {"8-bit samples", 2, 0, 1, amplitude, amplitude},
        {"22.05 kHz samples", 3, 0, 1, amplitude, amplitude},
    };
    for (const Case& c : cases) {
        EXPECT_GE(play_sound(c.slot, c.pan, c.volume), 0) << c.what;
        // 300 ms is longer than the 91 ms tone, so each case is heard as a stretch of its own, in
        // the order played.
        wait_ms(300);
    }
    std::vector<LoudStretch> heard = loud_stretches(output(), 30, 2000);
    ASSERT_EQ(heard.size(), std::size(cases));
    for (size_t i = 0; i < heard.size(); ++i) {
        const Case& c = cases[i];
        // 8-bit samples and resampling lose a little.
        const double tolerance = 0.01 * amplitude + 2;
        // Expected silence gets a fixed allowance of 30, the same threshold used to find the
        // stretches.
        EXPECT_NEAR(heard[i].peak_left, c.left, c.left > 30 ? tolerance : 30) << c.what;
        EXPECT_NEAR(heard[i].peak_right, c.right, c.right > 30 ? tolerance : 30) << c.what;
        // Length is compared in frames with the tone's sample count, within 60 frames.
        EXPECT_NEAR(static_cast<double>(heard[i].end - heard[i].start), tone.size(), 60) << c.what;
    }
}

TEST_F(SoundEffects, BuffersOverlapUpToTheirCountThenTheOldestIsStolen)
{
    // One second is long enough that every play in a case is still sounding when the next one
    // starts.
    std::string long_tone = file("long.wav", mono_wav(sine_wave(441, 8000)));  // 1 s
    struct Case {
        double requested;
        std::vector<double> channels;  // of successive plays while all still play
    };
    // Slot 7: channels 7 × 256 + buffer.
    const Case cases[] = {
        {1, {1792, -1, -1}},
        {0, {1792, -1}},
        {3, {1792, 1793, 1794, 1792, 1793}},
        {9, {1792, 1793, 1794, 1795, 1792}},
    };
    // Requesting 0 buffers acts as 1. A single busy buffer gives -1 rather than being reused.
    // Three buffers overlap and then the oldest is taken in turn. Nine are capped at four.
    for (const Case& c : cases) {
        load_sound(long_tone.c_str(), 7, c.requested);
        ASSERT_EQ(engine.last_error_code, 0);
        for (size_t i = 0; i < c.channels.size(); ++i)
            EXPECT_EQ(play_sound(7, 0, 1), c.channels[i]) << c.requested << " buffers, play " << i;
        // Every buffer the slot got is still playing at this point.
        for (int b = 0; b < engine.sound_table[7].buffer_count; ++b) EXPECT_EQ(sound_playing(1792 + b), 1);
        stop_all_sounds();
        // All four possible buffers are checked, whatever the slot got.
        for (int b = 0; b < 4; ++b) EXPECT_EQ(sound_playing(1792 + b), 0);
    }
    // A stopped single-buffer sound plays again on its buffer.
    load_sound(long_tone.c_str(), 7, 1);
    EXPECT_EQ(play_sound(7, 0, 1), 1792);
    stop_sound(1792);
    // After stop_sound the single buffer is free, so the same channel number comes back.
    EXPECT_EQ(play_sound(7, 0, 1), 1792);
}

TEST_F(SoundEffects, TheStolenBufferRestartsFromItsStart)
{
    // A 1 s sound marked at its start, in three buffers, played 200 ms apart four times.
    load_sound(file("burst.wav", mono_wav(marked_tone(441))).c_str(), 1, 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(play_sound(1, 0, 1), 0);
        wait_ms(200);
    }
    // Waits past the end of the last play's full second.
    wait_ms(1100);
    std::vector<int16_t> frames = output();
    // Three quiet tails together stay below the threshold; a burst over two tails does not.
    std::vector<LoudStretch> starts = loud_stretches(frames, 10000, 2000);
    ASSERT_EQ(starts.size(), 4u);
    // The fourth start, on the stolen buffer, plays its whole second.
    std::vector<LoudStretch> heard = loud_stretches(frames, 100, 44100);
    ASSERT_EQ(heard.size(), 1u);
    // 400 frames is about 9 ms of slack.
    EXPECT_NEAR(static_cast<double>(heard[0].end - starts[3].start), 44100, 400);
}

TEST_F(SoundEffects, StoppingFadesOutInsteadOfCuttingTheWave)
{
    load_sound(file("tone.wav", mono_wav(sine_wave(441, 16000))).c_str(), 0, 2);
    double first = play_sound(0, 0, 1);
    double second = play_sound(0, 0, 1);
    // The second play on slot 0 gets buffer 1, which is channel 0 × 256 + 1 = 1.
    ASSERT_EQ(second, 1);
    wait_ms(150);
    // -1 names no channel, so nothing stops.
    stop_sound(-1);  // nothing
    EXPECT_EQ(sound_playing(first), 1);
    stop_sound(first);
    EXPECT_EQ(sound_playing(first), 0);
    EXPECT_EQ(sound_playing(second), 1);
    stop_sound(9);  // buffer 9 is past the slot's two: both stop
    EXPECT_EQ(sound_playing(second), 0);
    wait_ms(200);

    std::vector<int16_t> frames = output();
    std::vector<LoudStretch> heard = loud_stretches(frames, 30, 2000);
    ASSERT_EQ(heard.size(), 1u);
    // Far under the tone's full second, so both stops took effect.
    EXPECT_LT(static_cast<double>(heard[0].end - heard[0].start), 0.5 * 44100);
    // Two sines in step: the steepest step of their sum is 2 × 16000 × 2π × 441 / 44100, about
    // 2010. A cut wave would jump by up to the full 32000.
    int steepest = 0;
    // Frames are stereo: f steps over left samples only, comparing each with the previous left
    // sample.
    for (size_t f = 2; f < frames.size(); f += 2) steepest = std::max(steepest, std::abs(frames[f] - frames[f - 2]));
    EXPECT_LT(steepest, 2200);
    // The lower bound shows that both buffers really sounded together at full level.
    EXPECT_GT(steepest, 1800);
}

TEST_F(SoundEffects, BadSlotsAndChannelsAreRefused)
{
    std::string tone = file("tone.wav", mono_wav(sine_wave(10, 8000)));
    struct Case {
        double slot;
        int32_t error;
    };
    // Slots at 4096 and above, negative slots and huge slots all give error_out_of_memory, both on
    // load and on play, and play returns -1.
    for (Case c : {Case{4096, error_out_of_memory}, Case{-1, error_out_of_memory}, Case{1e12, error_out_of_memory}}) {
        load_sound(tone.c_str(), c.slot, 1);
        EXPECT_EQ(engine.last_error_code, c.error) << c.slot;
        clear_last_error();
        EXPECT_EQ(play_sound(c.slot, 0, 1), -1) << c.slot;
        EXPECT_EQ(engine.last_error_code, c.error) << c.slot;
    }
    // Channels are checked the same way: negative, slot 4096 buffer 0, and huge. stop_sound must
    // simply return.
    for (double channel : {-1.0, 4096.0 * 256, 1e12}) {
        clear_last_error();
        EXPECT_EQ(sound_playing(channel), 0) << channel;
        EXPECT_EQ(engine.last_error_code, error_out_of_memory) << channel;
        stop_sound(channel);
    }
    // An empty slot plays nothing; a buffer past the slot's is simply not playing.
    clear_last_error();
    // Slot 4095 is in range but empty, so play gives -1 without an error.
    EXPECT_EQ(play_sound(4095, 0, 1), -1);
    EXPECT_EQ(sound_playing(4095 * 256 + 3), 0);
    EXPECT_EQ(engine.last_error_code, 0);
    // NaN numbers do not reach the mixer as garbage.
    load_sound(tone.c_str(), 2, 1);
    // Slot 2 buffer 0 is channel 512. NaN pan and volume still play.
    EXPECT_EQ(play_sound(2, NAN, NAN), 512);
}

TEST_F(SoundEffects, FilesThatDoNotLoadLeaveTheSlotEmptyWithError3)
{
    std::vector<uint8_t> good = mono_wav(sine_wave(10, 8000));
    std::string loaded = file("good.wav", good);
    // Each bad file is loaded over a good one, so the test shows that a failed load empties the
    // slot instead of keeping the old sound.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing", directory + "missing.wav"},
        {"truncated data", file("truncated.wav", std::vector<uint8_t>(good.begin(), good.end() - 100))},
        {"compressed", file("adpcm.wav", riff_file({format_chunk(2, 1, 44100, 4, 1), {"data", {1, 2, 3, 4}}}))},
        {"empty data", file("empty.wav", riff_file({format_chunk(1, 1, 44100, 16), {"data", {}}}))},
        {"a rate the mixer cannot convert", file("slow.wav", riff_file({format_chunk(1, 1, 50, 16), {"data", {1, 2}}}))},
    };
    for (const auto& [what, path] : cases) {
        // The good file is reloaded each time, so every case starts from a filled slot.
        load_sound(loaded.c_str(), 3, 2);
        ASSERT_EQ(engine.last_error_code, 0);
        load_sound(path.c_str(), 3, 2);
        EXPECT_EQ(engine.last_error_code, error_no_such_file) << what;
        EXPECT_EQ(engine.sound_table[3].buffer_count, 0) << what;
        EXPECT_EQ(play_sound(3, 0, 1), -1) << what;
    }
}

TEST_F(SoundEffects, LoadsFromMemoryFiles)
{
    std::vector<uint8_t> bytes = mono_wav(sine_wave(10, 8000));
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    // register_memory_file takes ownership of the bytes. memory_file_name gives a name that
    // load_sound opens like a path.
    uint32_t id = register_memory_file(std::move(copy), static_cast<int32_t>(bytes.size()));
    load_sound(memory_file_name(id).c_str(), 9, 1);
    EXPECT_EQ(engine.last_error_code, 0);
    // Slot 9 buffer 0 is channel 9 × 256.
    EXPECT_EQ(play_sound(9, 0, 1), 9 * 256);
    release_memory_file(id);
}

TEST(SoundWithoutOutput, LoadsFailWithError3AndPlaysReturnMinusOne)
{
    std::string directory = make_private_directory();
    // An audio driver name SDL does not know makes InitSound give 0. The engine is then wired by
    // hand to this device and a fresh slot table.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SoundDevice device;
    EXPECT_EQ(device.InitSound(), 0);
    engine.sound = &device;
    engine.sound_table = new SoundSlot[sound_slot_count];
    std::string path = directory + "tone.wav";
    write_bytes(path, mono_wav(sine_wave(10, 8000)));
    load_sound(path.c_str(), 0, 1);
    EXPECT_EQ(engine.last_error_code, error_no_such_file);
    EXPECT_EQ(play_sound(0, 0, 1), -1);
    EXPECT_EQ(sound_playing(0), 0);
    stop_all_sounds();
    // Both engine pointers are reset so later tests never see the freed table or this local
    // device.
    delete[] engine.sound_table;
    engine.sound_table = nullptr;
    engine.sound = nullptr;
}

}  // namespace
