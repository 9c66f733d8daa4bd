// A program that presents frames on its own display; PRESENT_MODE picks what happens to it.
// Keys are pressed for real through xdotool on the program's display.
#include "marlune.h"
#include "gfx2d/graphics_device.h"
#include "media/input_devices.h"
#include "platform/window.h"

#include <cstdio>
#include <string>

namespace {

double on_quit()
{
    std::printf("MRL_ON_QUIT offered\n");
    return 0;
}

double on_pause()
{
    std::printf("MRL_ON_PAUSE\n");
    return 0;
}

double on_resume()
{
    std::printf("MRL_ON_RESUME\n");
    return 0;
}

int window_messages = 0;

double on_window_message()
{
    ++window_messages;
    return 0;
}

void press(const char* keys)
{
    double exit_code = -1;
    run_process((std::string("xdotool ") + keys).c_str(), 1, 0, &exit_code);
    if (exit_code != 0) std::printf("xdotool %s failed\n", keys);
}

// Long enough for any loaded machine to deliver a key press; the program ends itself after that.
void present_frames(int count)
{
    for (int i = 0; i < count; ++i) present_frame();
}

void report_window(const char* when)
{
    std::printf("%s: title [%s] paused %d\n", when, platform_window_title(get_window_handle()).c_str(),
                engine.paused ? 1 : 0);
}

// The characters key_character gives over some frames, each in brackets.
std::string typed_over(int frames)
{
    std::string typed;
    for (int i = 0; i < frames; ++i) {
        present_frame();
        StringValue character = key_character();
        if (!character.empty()) typed += std::string("[") + character.c_str() + "]";
    }
    return typed;
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 160;
    engine.screen_height = 120;
    engine.frame_rate_limit = 100;
    engine.debug_mode = get_environment("PRESENT_DEBUG") == "1" ? 1 : 0;
    engine.mouse_hidden = get_environment("PRESENT_MOUSE_HIDDEN") == "1" ? 1 : 0;
    StringValue title = get_environment("PRESENT_TITLE");
    engine.window_title = title.empty() ? StringValue("presenting") : title;
}

const RoutineEntry program_routines[] = {
    {on_quit, "MRL_ON_QUIT"},
    {on_pause, "MRL_ON_PAUSE"},
    {on_resume, "MRL_ON_RESUME"},
    {on_window_message, "MRL_WIN32_MSG"},
    {nullptr, nullptr},
};

void program_main()
{
    StringValue mode = get_environment("PRESENT_MODE");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Whatever the start-up left in the queue (the window's first focus) is handled first.
    present_frames(3);
    if (mode == "escape") {
        press("keydown Escape");
        present_frames(500);
    } else if (mode == "escape_tap") {
        press("key Escape");  // pressed and released in one go
        present_frames(500);
    } else if (mode == "tap") {
        press("key b");
        int seen = 0;
        for (int i = 0; i < 20; ++i) {
            present_frame();
            seen += key_down(48) != 0 ? 1 : 0;
        }
        std::printf("tap of b seen %d times\n", seen);
        return;
    } else if (mode == "click") {
        press("mousemove 320 240 click 1");  // over the window, pressed and released in one go
        int seen = 0;
        for (int i = 0; i < 20; ++i) {
            present_frame();
            seen += mouse_axis(3) != 0 ? 1 : 0;
        }
        std::printf("click seen %d times\n", seen);
        return;
    } else if (mode == "alt_f4") {
        set_escape_ends_program(0);
        std::printf("escape ends program %g\n", get_escape_ends_program());
        press("keydown Escape");
        present_frames(20);
        std::printf("escape ignored\n");
        press("keydown alt+F4");
        present_frames(500);
    } else if (mode == "close") {
        platform_post_window_event(get_window_handle(), WindowEventKind::close_requested);
        present_frames(500);
    } else if (mode == "focus") {
        platform_post_window_event(get_window_handle(), WindowEventKind::focus_lost);
        platform_post_window_event(get_window_handle(), WindowEventKind::focus_lost);
        present_frame();
        report_window("lost");
        platform_post_window_event(get_window_handle(), WindowEventKind::focus_gained);
        present_frame();
        report_window("gained");
        std::printf("window messages seen %s\n", window_messages > 0 ? "yes" : "no");
        return;
    } else if (mode == "steal") {
        // Shown after the other program's window, this one takes the focus from it, and stays
        // until the focus has gone back (or long enough for any machine).
        set_auto_pause(0);
        bool had_focus = false;
        for (int i = 0; i < 1000; ++i) {
            present_frame();
            bool active = platform_window_active(get_window_handle());
            if (had_focus && !active) break;
            had_focus = had_focus || active;
        }
        return;
    } else if (mode == "real_focus") {
        double ignored;
        // Once the other window has taken the focus, give it back to this one.
        run_process("xdotool search --sync --onlyvisible --name '^stealer$' >/dev/null; sleep 0.3; "
                    "xdotool search --name '^presenting' windowfocus",
                    0, 0, &ignored);
        run_process((std::string("PRESENT_MODE=steal PRESENT_TITLE=stealer ") + get_command_line().c_str()).c_str(),
                    1, 0, &ignored);
        present_frames(5);
        report_window("after");
        return;
    } else if (mode == "program_pause") {
        set_paused(1);
        set_paused(1);
        set_paused(0);
        set_paused(0);
        // A debugger break brings the window back and ends a pause at the next frame.
        platform_post_window_event(get_window_handle(), WindowEventKind::focus_lost);
        present_frame();
        report_window("lost");
        debug_break(5);
        present_frame();
        report_window("after break");
        return;
    } else if (mode == "wait") {
        // The presses come from the background while the program waits.
        double ignored;
        run_process("xdotool sleep 0.3 keydown b", 0, 0, &ignored);
        wait_for_key();
        std::printf("key arrived\n");
        run_process("xdotool keyup b mousemove 320 240 sleep 0.3 mousedown 1 sleep 0.3 mouseup 1", 0, 0, &ignored);
        wait_for_mouse_click();
        std::printf("click arrived, button down %g\n", any_mouse_button());
        return;
    } else if (mode == "pointer") {
        press("mousemove 250 200");
        present_frames(2);
        double x, y, button1, button2;
        mouse_state(&x, &y, &button1, &button2);
        std::printf("pointer at %g,%g\n", x, y);
        set_pointer_visible(0);
        present_frame();
        mouse_axis(0);
        press("mousemove_relative -- 10 -5");
        present_frame();
        std::printf("moved %g,%g\n", mouse_axis(0), mouse_axis(1));
        mouse_state(&x, &y, &button1, &button2);
        std::printf("pointer at %g,%g\n", x, y);
        return;
    } else if (mode == "wheel") {
        present_frame();
        mouse_axis(2);
        press("click 4");
        present_frame();
        double up = mouse_axis(2);
        double again = mouse_axis(2);
        press("click 5 click 5");
        present_frame();
        std::printf("wheel %g %g %g, exclusive %d\n", up, again, mouse_axis(2), engine.input->mouse_device ? 1 : 0);
        return;
    } else if (mode == "screen_mode") {
        set_screen_mode(200, 100, 0);
        int width = 0, height = 0, x = 0, y = 0, view_width = 0, view_height = 0;
        platform_window_size(get_window_handle(), &width, &height);
        engine.device->GetViewport(&x, &y, &view_width, &view_height);
        std::printf("window %dx%d, settings %dx%d, viewport %dx%d\n", width, height, engine.screen_width,
                    engine.screen_height, view_width, view_height);
        return;
    } else if (mode == "keys") {
        press("keydown a");
        std::string held = typed_over(30);
        std::printf("key 30 down %g, key 286 down %g\n", key_down(30), key_down(286));
        press("keyup a");
        std::string released = typed_over(5);
        press("keydown shift+a");
        std::string shifted = typed_over(30);
        press("keyup shift+a");
        std::printf("held %s released %s shifted %s\n", held.c_str(), released.c_str(), shifted.c_str());
        return;
    }
    std::printf("still running\n");
}
