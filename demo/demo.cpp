// The demonstration program: 245 animated particle objects turning slowly under a line of
// frames per second. It uses the engine's commands only, the way a translated program does, so it
// exercises start-up, loading through the resolver, the 3D scene, text and presentation together.
#include "marlune.h"

namespace {

// The program's variables: numbers that start at 0 and keep their values between frames.
double spin;
double anim;
double frame_ms;
double fps_sum_ms;
double fps_smooth;
double fps_shown;
// Printed after the frames per second; nothing in this program assigns them.
double px, py, d;

double ShowFPS()
{
    leave_3d_view();
    frame_ms = frame_time();
    fps_sum_ms = fps_sum_ms + frame_ms;
    // Each frame's rate counts half, the previous smoothed value the other half; the shown value
    // refreshes only about once a second so it can be read.
    fps_smooth = (1000 / frame_ms + fps_smooth) * 0.5;
    if (fps_sum_ms > 1000) {
        fps_shown = fps_smooth;
        fps_sum_ms = 0;
    }
    StringValue line = StringValue("FPS: ") + number_to_text(fps_shown) + "px:" + number_to_text(px) + " py:" +
                       number_to_text(py) + " d:" + number_to_text(d);
    print_text(line, 0, 0, 0);
    return 0;
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 800;
    engine.screen_height = 600;
    engine.fullscreen = 0;
    engine.frame_rate_limit = -1;
    engine.multisample = 0;
    engine.mouse_hidden = 0;
    engine.debug_mode = 0;
    engine.window_title = "ExportedRes";
}

const RoutineEntry program_routines[] = {
    {ShowFPS, "ShowFPS"},
    {nullptr, nullptr},
};

void program_main()
{
    leave_3d_view();
    print_text("Large Object is loading...Please wait 1 munute or less...", 0, 0, 0);
    present_frame();
    set_normal_mode(1);
    for (double i = 1; i <= 245; i = i + 1) {
        StringValue file_name;
        if (i < 10) file_name = StringValue("Particles/Particle_0") + number_to_text(i) + ".dda";
        if (i >= 10) file_name = StringValue("Particles/Particle_") + number_to_text(i) + ".dda";
        load_object(file_name, i);
    }
    load_sprite("Gradient01.bmp", 1);
    for (;;) {
        setup_3d_view(1, 1200, 45);
        set_camera(0, 70, 20, 0, 20, 0);
        spin = spin + frame_time() / 50;
        anim = anim + frame_time() / 4000;
        // The cycle restarts at exactly 0, not at the remainder.
        if (anim >= 1) anim = 0;
        add_rotation(270, 1, 0, 0);
        add_rotation(spin, 0, -1, 0);
        set_texture(1, -1);
        set_normal_mode(1);
        for (double j = 1; j <= 245; j = j + 1) draw_animated_object(j, 0, 20, anim, 1);
        ShowFPS();
        present_frame();
    }
}
