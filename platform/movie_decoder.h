// Movie files through FFmpeg: pictures as RGBA for the caller to show, the sound track straight
// into the audio output's movie stream.
#pragma once

#include <cstdint>

using MovieHandle = void*;

struct MovieFrame {
    const uint8_t* pixels = nullptr;  // RGBA, rows top to bottom, width × 4 bytes each
    int width = 0;
    int height = 0;
    double seconds = 0;  // when to show it, from the start of the pass
};

// Opens the file's video stream, and its sound stream when the audio output is open. Null (with
// nothing left open) when the file is no movie the decoders read.
MovieHandle platform_movie_open(const char* path);
void platform_movie_size(MovieHandle movie, int* width, int* height);
// Decodes up to the next picture, sending the sound met on the way to the output. The frame stays
// valid until the next call. False at the end of the movie.
bool platform_movie_next_frame(MovieHandle movie, MovieFrame* frame);
// Back to the start for another pass; false when the file cannot seek.
bool platform_movie_rewind(MovieHandle movie);
// Also drops the sound still waiting in the output.
void platform_movie_close(MovieHandle movie);
