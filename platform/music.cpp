/*
 * Drives SDL_mixer's single music channel; each call first checks its handle, or that the audio
 * output is open, before it touches the mixer.
 */
#include "platform/music.h"

#include "platform/audio.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

MusicHandle platform_music_open(const char* path)
{
    if (!platform_audio_is_open()) return nullptr;
    return Mix_LoadMUS(path);
}

void platform_music_close(MusicHandle music)
{
    // Freeing music that plays halts it.
    if (music != nullptr) Mix_FreeMusic(static_cast<Mix_Music*>(music));
}

double platform_music_length_ms(MusicHandle music)
{
    // A zero, negative or unknown duration comes back as -1; a length of 2.5 seconds gives 2500.
    double seconds = music != nullptr ? Mix_MusicDuration(static_cast<Mix_Music*>(music)) : -1;
    return seconds > 0 ? seconds * 1000 : -1;
}

bool platform_music_play(MusicHandle music)
{
    return music != nullptr && Mix_PlayMusic(static_cast<Mix_Music*>(music), 0) == 0;
}

void platform_music_set_volume(double level)
{
    if (!platform_audio_is_open() || std::isnan(level)) return;
    // The level is clamped to 0..1, then scaled and rounded, so 0.5 becomes 64 of MIX_MAX_VOLUME's
    // 128.
    Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

bool platform_music_playing()
{
    return platform_audio_is_open() && Mix_PlayingMusic() != 0;
}
