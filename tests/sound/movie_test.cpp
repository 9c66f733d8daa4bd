// Sound in programs on the engine: a movie on a display of its own (its pictures on the screen,
// scaled and centred, its sound in the output, a real key press ending it when it loops), movie
// files that do not open, and music looped by the frame presentation.
#include "../demo/screen_watch.h"
#include "movie_maker.h"
#include "sound/sound_commands.h"
#include "sound_fixture.h"
#include "support/private_display.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

bool near_colour(unsigned rgb, unsigned expected)
{
    for (int shift : {16, 8, 0}) {
        int a = rgb >> shift & 0xFF, b = expected >> shift & 0xFF;
        if (std::abs(a - b) > 40) return false;
    }
    return true;
}

TEST(MovieProgram, PlaysItsPicturesAndSoundUntilAKeyIsPressed)
{
    PrivateDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "Xvfb did not start";
    std::string directory = make_private_directory();
    // 64 × 32 in a 160 × 120 window: 2.5 times as large, 160 × 80 from window row 20.
    TestMovie movie;
    for (uint32_t colour : {0xE01010u, 0x10E010u, 0x1010E0u})
        for (int i = 0; i < 5; ++i) movie.frame_colours.push_back(colour);
    movie.tone_amplitude = 8000;
    ASSERT_TRUE(make_test_movie(directory + "colours.mkv", movie));

    // The 160 × 120 window is centred on the 640 × 480 screen.
    const int centre_x = 320, centre_y = 240;
    std::atomic<bool> done{false};
    std::vector<unsigned> seen;  // the centre's colours, each change once
    bool bars_black = true, key_pressed = false;
    std::thread watcher([&] {
        ScreenWatch screen(display.name());
        int changes = 0;
        while (!done && screen.connected()) {
            unsigned centre = 0, bar = 0, picture_top = 0;
            if (screen.colour_at(centre_x, centre_y, centre) && screen.colour_at(centre_x, centre_y - 50, bar) &&
                screen.colour_at(centre_x, centre_y - 35, picture_top) && centre != 0) {
                if (seen.empty() || !near_colour(centre, seen.back())) {
                    seen.push_back(centre);
                    // Each picture fills the movie's area down from its top row; above it is black.
                    if (++changes > 1) bars_black = bars_black && bar == 0 && near_colour(picture_top, centre);
                }
            }
            // Red, green, blue and red again: the movie has looped. Now a key ends it.
            if (!key_pressed && seen.size() >= 4) {
                // Held a moment, as a hand would: a tap shorter than one poll of the keyboard state
                // could come and go between two polls.
                key_pressed = std::system(("DISPLAY=" + display.name() +
                                           " xdotool keydown space sleep 0.3 keyup space").c_str()) == 0;
            }
            wait_ms(10);
        }
    });
    ChildResult result = run_child(test_program_path("sound"),
                                   {{"SOUND_MODE", "movie"},
                                    {"SOUND_FILE", directory + "colours.mkv"},
                                    {"SOUND_LOOP", "1"},
                                    {"DISPLAY", display.name()},
                                    {"SDL_AUDIODRIVER", "disk"},
                                    {"SDL_DISKAUDIOFILE", directory + "output.raw"}},
                                   60);
    done = true;
    watcher.join();

    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_TRUE(key_pressed);
    EXPECT_NE(result.output.find("movie returned 0\n"), std::string::npos) << result.output;
    ASSERT_GE(seen.size(), 4u);
    EXPECT_TRUE(near_colour(seen[0], 0xE01010) || near_colour(seen[0], 0x10E010) || near_colour(seen[0], 0x1010E0));
    for (size_t i = 1; i < 4; ++i) {
        // The pictures follow each other in the movie's order.
        bool red = near_colour(seen[i - 1], 0xE01010), green = near_colour(seen[i - 1], 0x10E010);
        unsigned next = red ? 0x10E010u : green ? 0x1010E0u : 0xE01010u;
        EXPECT_TRUE(near_colour(seen[i], next)) << std::hex << seen[i - 1] << " then " << seen[i];
    }
    EXPECT_TRUE(bars_black);

    std::ifstream file(directory + "output.raw", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    std::vector<LoudStretch> heard = loud_stretches(frames, 100, 44100);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard[0].peak_left, 8000, 200);
    EXPECT_NEAR(heard[0].peak_right, 8000, 200);
}

TEST(MovieProgram, FilesThatDoNotOpenReturn3)
{
    std::string directory = make_private_directory();
    std::string not_a_movie = directory + "noise.mkv";
    write_bytes(not_a_movie, std::vector<uint8_t>(2000, 0x33));
    for (const std::string& path : {directory + "missing.mkv", not_a_movie}) {
        ChildResult result = run_child(test_program_path("sound"), {{"SOUND_MODE", "movie"}, {"SOUND_FILE", path}}, 60);
        EXPECT_EQ(result.exit_code, 0) << result.errors;
        EXPECT_NE(result.output.find("movie returned 3\n"), std::string::npos) << path << result.output;
    }
}

TEST(MusicProgram, TheFramePresentationLoopsMusic)
{
    std::string directory = make_private_directory();
    write_bytes(directory + "short.wav", mono_wav(marked_tone(44)));  // 100 ms
    ChildResult result = run_child(test_program_path("sound"),
                                   {{"SOUND_MODE", "music"},
                                    {"SOUND_FILE", directory + "short.wav"},
                                    {"SDL_AUDIODRIVER", "disk"},
                                    {"SDL_DISKAUDIOFILE", directory + "output.raw"}},
                                   60);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_NE(result.output.find("music error 0\n"), std::string::npos) << result.output;
    std::ifstream file(directory + "output.raw", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    // Starts at 0, 500, 1000 and 1500 ms; a late audio thread shortens the spacing it shows.
    std::vector<LoudStretch> heard = loud_stretches(frames, 10000, 2205);
    ASSERT_EQ(heard.size(), 4u);
    for (size_t i = 1; i < heard.size(); ++i) {
        const double spacing = (heard[i].start - heard[i - 1].start) * 1000.0 / 44100;
        EXPECT_GE(spacing, 300) << i;
        EXPECT_LE(spacing, 560) << i;
    }
}

}  // namespace
