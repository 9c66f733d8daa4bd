// A small 2D game: fly the ship with the arrow keys, catch the turning coins, dodge the rocks.
//
//   example_game
//
// Shows sprites cut into animation frames, pixel-exact collision between frames, sound effects,
// looping music and a frames-per-second line. Esc quits. Its media (made at build time) are packed
// into the executable: "ship.png", "coin.png", "rock.png", "coin.wav", "crash.wav", "music.wav".
#include "marlune.h"

namespace {

constexpr int width = 640, height = 480;
constexpr int coin_count = 5, rock_count = 3;
// Texture and sound slots this program uses.
constexpr int ship = 1, coin = 2, rock = 3;
constexpr int coin_sound = 1, crash_sound = 2;

// Something falling down the screen: its top-left corner, its speed in pixels per millisecond and,
// for the rocks, the angle it is turned by.
struct Faller {
    double x, y, speed, angle;
};

Faller coins[coin_count];
Faller rocks[rock_count];
double ship_x = width / 2 - 16, ship_y = height - 60;
double score, lives = 3;
double animation_ms;       // drives every animation, so they run at the same pace at any frame rate
double shown_fps, fps_ms;  // the frames-per-second line, refreshed twice a second

// A faller starts again above the screen at a random place.
void restart(Faller& f, double slowest)
{
    f.x = random_integer(width - 32);
    f.y = -32 - random_integer(300);
    f.speed = slowest + random_integer(100) / 1000.0;
}

// Loading failures leave a slot empty and set the last error: say so, and play on without it.
void report_failure(const char* file)
{
    if (engine.last_error_code != 0) console_write_error(StringValue("cannot load ") + file + ": " + last_error_text() + "\n");
    clear_last_error();
}

void load_media()
{
    clear_last_error();
    // The ship's 4 frames are 32 × 32 side by side, the coin's 8 frames 16 × 16.
    load_sprite_frames("ship.png", ship, 32, 32);
    report_failure("ship.png");
    load_sprite_frames("coin.png", coin, 16, 16);
    report_failure("coin.png");
    load_sprite_frames("rock.png", rock, 32, 32);
    report_failure("rock.png");
    // Two buffers, so a second coin can ring while the first still does.
    load_sound("coin.wav", coin_sound, 2);
    report_failure("coin.wav");
    load_sound("crash.wav", crash_sound, 1);
    report_failure("crash.wav");
    play_music("music.wav", 1);
    report_failure("music.wav");
}

void move_ship(double ms)
{
    // PC scan codes of the arrow keys.
    const double step = 0.3 * ms;
    if (key_down(203) != 0) ship_x -= step;
    if (key_down(205) != 0) ship_x += step;
    if (key_down(200) != 0) ship_y -= step;
    if (key_down(208) != 0) ship_y += step;
    ship_x = ship_x < 0 ? 0 : (ship_x > width - 32 ? width - 32 : ship_x);
    ship_y = ship_y < 40 ? 40 : (ship_y > height - 32 ? height - 32 : ship_y);
}

void update(double ms, int ship_frame, int coin_frame)
{
    for (Faller& c : coins) {
        c.y += c.speed * ms;
        if (c.y > height) restart(c, 0.08);
        // Pixel-exact: only the opaque pixels of the two frames as drawn count.
        if (frame_collision(ship, ship_frame, ship_x, ship_y, coin, coin_frame, c.x, c.y)) {
            score += 1;
            // Panned toward the side of the screen the coin was caught on.
            play_sound(coin_sound, (c.x - width / 2) / (width / 2), 0.9);
            console_write(StringValue("coin, score ") + score + "\n");
            restart(c, 0.08);
        }
    }
    for (Faller& r : rocks) {
        r.y += r.speed * ms;
        r.angle += r.speed * ms;
        if (r.y > height) restart(r, 0.12);
        if (frame_collision(ship, ship_frame, ship_x, ship_y, rock, 0, r.x, r.y)) {
            play_sound(crash_sound, 0, 1);
            lives -= 1;
            console_write(StringValue("crash, lives ") + lives + "\n");
            if (lives == 0) {
                console_write(StringValue("game over, score ") + score + "\n");
                score = 0;
                lives = 3;
            }
            restart(r, 0.12);
        }
    }
}

void draw(int ship_frame, int coin_frame)
{
    for (const Faller& c : coins) draw_frame(coin, coin_frame, c.x, c.y);
    for (const Faller& r : rocks) rotate_sprite(rock, r.x, r.y, r.angle);
    draw_frame(ship, ship_frame, ship_x, ship_y);

    // Frames per second from the time the last frame took, shown twice a second so it can be read.
    fps_ms += frame_time();
    if (fps_ms > 500) {
        shown_fps = 1000 / frame_time();
        fps_ms = 0;
    }
    print_text(StringValue("FPS: ") + format_fixed(0, 0, shown_fps), 4, 4, 1);
    print_text(StringValue("Score: ") + score + "   Lives: " + lives, width - 180, 4, 1);
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = width;
    engine.screen_height = height;
    engine.frame_rate_limit = 60;
    engine.window_title = "Coin catcher";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    open_console();  // standard output line by line, so what the program writes shows at once
    clear_screen(0x301008);  // a dark blue sky: red + 256 × green + 65536 × blue
    load_media();
    seed_random(1);
    for (Faller& c : coins) restart(c, 0.08);
    for (Faller& r : rocks) restart(r, 0.12);
    // The first coin falls straight at the ship, so a new player sees what catching one does.
    coins[0].x = ship_x + 8;
    for (;;) {
        // Movement follows the clock, but a frame that took long (the window was dragged, the
        // machine was busy) moves things at most 50 ms worth, so nothing jumps past the ship.
        double ms = frame_time() < 50 ? frame_time() : 50;
        animation_ms += ms;
        int ship_frame = int(animation_ms / 80) % 4;
        int coin_frame = int(animation_ms / 60) % 8;
        move_ship(ms);
        update(ms, ship_frame, coin_frame);
        draw(ship_frame, coin_frame);
        present_frame();
    }
}
