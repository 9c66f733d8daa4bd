#include "sound/music.h"

#include "files/file_resolver.h"
#include "foundation/last_error.h"
#include "foundation/timer.h"
#include "platform/music.h"
#include "sound/sound_commands.h"

#include <algorithm>
#include <string>

namespace {

struct MusicState {
    MusicHandle music = nullptr;
    double length_ms = -1;     // -1 when the format does not tell
    double volume = -1;        // -1: not set since the last stop
    double loop_deadline = 0;  // engine timer milliseconds; 0 when not looping
};

MusicState state;

void close_music()
{
    platform_music_close(state.music);
    state.music = nullptr;
}

double loop_length()
{
    return std::max(state.length_ms, shortest_music_loop_ms);
}

}  // namespace

void play_music(const StringValue& file, double loop)
{
    clear_last_error();
    state.volume = -1;
    state.loop_deadline = 0;
    close_music();
    std::string path;
    // The mixer reads the file while it plays, so it needs a real file that stays in place.
    if (!stream_resolver().resolve(file.c_str(), path, false)) {
        set_last_error(error_no_such_file);
        return;
    }
    state.music = platform_music_open(path.c_str());
    if (state.music == nullptr) {
        set_last_error(error_no_such_file);
        return;
    }
    state.length_ms = platform_music_length_ms(state.music);
    if (loop != 0) state.loop_deadline = timer_now() + loop_length();
    platform_music_play(state.music);
    state.volume = 1.0;
    platform_music_set_volume(1.0);
}

void stop_music()
{
    state.volume = -1;
    state.loop_deadline = 0;
    close_music();
}

void restart_music()
{
    platform_music_play(state.music);
}

void set_music_volume(double volume)
{
    if (volume == state.volume) return;
    state.volume = volume;
    if (state.music != nullptr) platform_music_set_volume(volume);
}

double music_playing()
{
    if (state.music == nullptr) return 0;
    if (state.loop_deadline > 0) return 1;
    return platform_music_playing() ? 1 : 0;
}

void music_loop_check()
{
    if (state.loop_deadline <= 0) return;
    const double now = timer_now();
    if (now < state.loop_deadline) return;
    state.loop_deadline = now + loop_length();
    // A piece whose length is not known is only started again once it has ended.
    if (state.length_ms < 0 && platform_music_playing()) return;
    platform_music_play(state.music);
}
