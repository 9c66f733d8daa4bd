// Movie files made in the test with libavcodec: solid-colour pictures and a tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestMovie {
    int width = 64;
    int height = 32;
    int frames_per_second = 10;
    std::vector<uint32_t> frame_colours;  // one picture per entry, 0xRRGGBB
    double tone_amplitude = 0;            // a 441 Hz mono sound track as long as the pictures; 0 none
};

// MPEG-4 pictures (and 16-bit PCM sound) in a Matroska file; false when encoding fails.
bool make_test_movie(const std::string& path, const TestMovie& movie);
