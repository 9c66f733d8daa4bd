/*
 * Plays a movie file over the window. play_movie resolves and opens the file and turns down a
 * picture whose power-of-two texture would exceed GL_MAX_TEXTURE_SIZE. It then builds a
 * MovieScreen and waits until held keys and buttons are released. After that, play_frames paces
 * each decoded frame against the engine timer and has the screen upload and draw it. While
 * waiting, keep_running checks the music loop and calls the message pump that
 * set_movie_message_pump installed, if any.
 */
#include "sound/movie.h"

#include "files/file_resolver.h"
#include "foundation/engine_state.h"
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/texture_store.h"
#include "media/input_devices.h"
#include "platform/movie_decoder.h"
#include "sound/music.h"
#include "sound/sound_commands.h"

#include <GL/gl.h>

#include <algorithm>
#include <string>

namespace {

void (*message_pump)() = nullptr;

// Gives the smallest power of two at or above the value, e.g. 640 → 1024 and 480 → 512; zero or
// less gives 1.
int power_of_two_at_least(int value)
{
    int size = 1;
    while (size < value) size *= 2;
    return size;
}

// The movie's pictures in one texture, drawn scaled to fit and centred in the window over black.
class MovieScreen {
public:
    MovieScreen(GraphicsDevice& device, int width, int height)
        : device_(device), width_(width), height_(height),
          texture_width_(power_of_two_at_least(width)), texture_height_(power_of_two_at_least(height))
    {
        // The scale fits the whole picture in the window. A 640×480 movie in a 1280×720 window
        // gives min(2, 1.5) = 1.5, so it is shown at 960×720 with left 160 and top 0.
        const double scale = std::min(static_cast<double>(device.width) / width, static_cast<double>(device.height) / height);
        shown_width_ = width * scale;
        shown_height_ = height * scale;
        left_ = (device.width - shown_width_) / 2;
        top_ = (device.height - shown_height_) / 2;
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Storage is allocated once at the padded size with no data. Each frame fills only its
        // top-left width × height corner.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture_width_, texture_height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }

    ~MovieScreen()
    {
        glDeleteTextures(1, &texture_);
        // Drawing after the movie binds its textures afresh.
        BindTexture(device_, -1, -1, false);
    }

    MovieScreen(const MovieScreen&) = delete;
    MovieScreen& operator=(const MovieScreen&) = delete;

    void Show(const MovieFrame& frame)
    {
        device_.Setup2D(0, 0, 0, 0);
        // Saving the enable, colour-buffer, texture and current-colour groups lets glPopAttrib
        // restore the blending, alpha test, texturing and colour changed below.
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
        if (gl_ext.glActiveTextureARB != nullptr) gl_ext.glActiveTextureARB(GL_TEXTURE0_ARB);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        glColor4f(0, 0, 0, 1);
        // Black fills the whole window first, so the bars around the scaled picture stay black.
        Quad(0, 0, device_.width, device_.height, 0, 0);

        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, frame.pixels);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Texture coordinates stop at the used part of the padded texture, e.g. 640/1024 = 0.625
        // across for a 640-wide movie.
        Quad(left_, top_, shown_width_, shown_height_, static_cast<double>(width_) / texture_width_,
             static_cast<double>(height_) / texture_height_);
        glPopAttrib();
        platform_gl_swap(device_.window);
    }

private:
    static void Quad(double x, double y, double width, double height, double u, double v)
    {
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(x, y);
        glTexCoord2d(u, 0);
        glVertex2d(x + width, y);
        glTexCoord2d(u, v);
        glVertex2d(x + width, y + height);
        glTexCoord2d(0, v);
        glVertex2d(x, y + height);
        glEnd();
    }

    GraphicsDevice& device_;
    int width_, height_;
    int texture_width_, texture_height_;
    double shown_width_ = 0, shown_height_ = 0, left_ = 0, top_ = 0;
    GLuint texture_ = 0;
};

bool any_key_or_button()
{
    InputDevices* input = engine.input;
    if (input == nullptr) return false;
    input->PollKeyboard();
    for (uint8_t state : input->key_state) {
        if (state & 0x80) return true;
    }
    return input->AnyMouseButton();
}

// What the movie loop does while it waits: the music loop check and the window's messages.
void keep_running()
{
    music_loop_check();
    if (message_pump != nullptr) message_pump();
}

// Shows the frames until the end, or until a key or mouse button; with loop, pass after pass.
void play_frames(MovieHandle movie, MovieScreen& screen, bool loop)
{
    double start = timer_now();
    bool pass_showed_a_frame = false;
    MovieFrame frame;
    for (;;) {
        if (!platform_movie_next_frame(movie, &frame)) {
            // A pass without a single picture would rewind for ever.
            if (!loop || !pass_showed_a_frame || !platform_movie_rewind(movie)) return;
            pass_showed_a_frame = false;
            // Frame times are added to start, so each pass restarts the clock. A decoder that
            // fails to rewind ends playback instead.
            start = timer_now();
            continue;
        }
        for (;;) {
            keep_running();
            if (any_key_or_button()) return;
            // This is the number of milliseconds until the frame is due, counted from the pass
            // start. For example, start 1000 and seconds 0.04 make the frame due at 1040.
            const double wait = start + frame.seconds * 1000 - timer_now();
            if (wait <= 0) break;
            // A sleep never exceeds 6 ms, so keys and messages are checked often. A 2.3 ms wait
            // sleeps int(2.3) + 1 = 3 ms.
            sleep_ms(static_cast<int32_t>(std::min(wait, 5.0)) + 1);
        }
        screen.Show(frame);
        pass_showed_a_frame = true;
    }
}

}  // namespace

void set_movie_message_pump(void (*pump)())
{
    message_pump = pump;
}

double play_movie(const StringValue& file, double loop)
{
    std::string path;
    // The decoder reads the file while it plays, so it needs a real file that stays in place.
    if (!stream_resolver().resolve(file.c_str(), path, false) || engine.device == nullptr) return 3;
    MovieHandle movie = platform_movie_open(path.c_str());
    if (movie == nullptr) return 3;
    int width = 0, height = 0;
    platform_movie_size(movie, &width, &height);
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // A 1500-pixel-wide movie needs a 2048 texture, so it plays only where GL_MAX_TEXTURE_SIZE is
    // at least 2048.
    if (power_of_two_at_least(width) > largest || power_of_two_at_least(height) > largest) {
        platform_movie_close(movie);
        return 3;
    }
    {
        // The inner block destroys the screen, which deletes its texture and resets the binding,
        // before the decoder is closed.
        MovieScreen screen(*engine.device, width, height);
        // The key that started the movie must not end it at once.
        while (any_key_or_button()) {
            keep_running();
            sleep_ms(5);
        }
        play_frames(movie, screen, loop != 0);
    }
    platform_movie_close(movie);
    return 0;
}
