// One piece of music at a time through the mixer, beside the sound effects.
#pragma once

using MusicHandle = void*;

// A music file the mixer decodes (WAV, OGG, MP3, FLAC, MOD and the other module formats, MIDI);
// null when it does not open or the audio output is closed.
MusicHandle platform_music_open(const char* path);
// Halts the music first when it plays.
void platform_music_close(MusicHandle music);
// Milliseconds, or -1 when the format does not tell.
double platform_music_length_ms(MusicHandle music);
// Plays the music once from its start.
bool platform_music_play(MusicHandle music);
// 0..1, linear.
void platform_music_set_volume(double level);
bool platform_music_playing();
