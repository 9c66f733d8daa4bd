// A 3D object viewer: shows an object file, plays its animation, turns it with the mouse.
//
//   example_viewer [OBJECT_FILE]
//
// Without a file it shows "torus.dda", packed into the executable at build time. Drag with the
// left mouse button to turn the object, roll the wheel to come closer or go back.
// L: the lights (none, a white headlight, two coloured lights circling the object). F: fog.
// Space: stop or go on with the animation. Esc: quit.
#include "marlune.h"

namespace {

constexpr int object = 1;

double frames = 1;      // animation frames of the object
double radius = 1;      // its farthest point from the origin, for placing the camera
double distance;        // of the camera from the origin
double yaw = 30, pitch = 20;
double animation;       // 0..1 through the frames
bool animating = true;
int lights;             // 0 none, 1 headlight, 2 two coloured lights
bool fog;

// The file named on the command line. The program's own path comes first, in quotes when it
// holds a space, and so does an argument.
StringValue file_from_command_line()
{
    StringValue line = get_command_line();
    int32_t end = line.c_str()[0] == '"' ? find_text(line, "\"", 1) + 1 : find_text(line, " ");
    StringValue rest;
    if (end > 0) rest = replace_text(trim_left(middle_text(line, end, line.length()), " "), "\"", "");
    return rest.empty() ? StringValue("torus.dda") : rest;
}

// Frames and size from the object's own triangles: get_triangle fails past the last frame.
void measure_object()
{
    DoubleArray corners;
    clear_last_error();
    for (frames = 1; frames < 10000; frames += 1) {
        get_triangle(object, frames, 0, corners);
        if (engine.last_error_code != 0) break;
    }
    clear_last_error();
    int32_t triangles = count_object_triangles(object);
    for (int t = 0; t < triangles; ++t) {
        get_triangle(object, 0, t, corners);
        for (int c = 0; c < 3; ++c) {
            double x = corners(c, 0), y = corners(c, 1), z = corners(c, 2);
            radius = square_root(x * x + y * y + z * z) > radius ? square_root(x * x + y * y + z * z) : radius;
        }
    }
    distance = radius * 3;
}

// Turning follows the mouse while the left button stays down; the movement of the frame the
// button went down in came before the press. The wheel moves the camera.
void read_mouse()
{
    static bool held;
    double moved_x = mouse_axis(0), moved_y = mouse_axis(1), wheel = mouse_axis(2);
    if (held && mouse_axis(3) != 0) {
        yaw += moved_x * 0.5;
        pitch += moved_y * 0.5;
        pitch = pitch > 89 ? 89 : (pitch < -89 ? -89 : pitch);
    }
    held = mouse_axis(3) != 0;
    distance *= wheel > 0 ? 0.9 : (wheel < 0 ? 1.1 : 1);
    distance = distance < radius * 1.2 ? radius * 1.2 : (distance > radius * 20 ? radius * 20 : distance);
}

// Keys act once per press: a key counts from the frame it goes down until it is let go.
bool pressed(int key, bool& was_down)
{
    bool down = key_down(key) != 0;
    bool now = down && !was_down;
    was_down = down;
    return now;
}

void read_keys()
{
    static bool l_down, f_down, space_down;
    // PC scan codes: L 38, F 33, Space 57.
    if (pressed(38, l_down)) {
        lights = (lights + 1) % 3;
        const char* names[3] = {"none", "headlight", "two coloured lights"};
        console_write(StringValue("lights: ") + names[lights] + "\n");
    }
    if (pressed(33, f_down)) {
        fog = !fog;
        console_write(fog ? "fog on\n" : "fog off\n");
    }
    if (pressed(57, space_down)) animating = !animating;
}

void set_up_lights()
{
    // Cut-off 0 turns a light off, 180 makes it directional, above 90 a point light.
    for (int id = 0; id < 3; ++id) set_light(id, 0, 0, 0, 0, 0, 0, 0, 0);
    if (lights == 1) set_camera_light(0, 0xFFFFFF);
    if (lights == 2) {
        // Two directional lights whose directions circle the object, orange and blue.
        double turn = elapsed_ms() / 20;
        set_light(1, 0x2080FF, 0, 0, 0, cosine(turn), -0.5, sine(turn), 180);
        set_light(2, 0xFF8020, 0, 0, 0, -cosine(turn), 0.5, -sine(turn), 180);
    }
    // Linear fog in the background's colour over the far half of the object, so depth shows.
    if (fog)
        set_fog(0x202020, 0, distance - radius * 0.3, distance + radius);
    else
        set_fog(-1, 0, 0, 0);
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 800;
    engine.screen_height = 600;
    engine.frame_rate_limit = 60;
    engine.window_title = "Object viewer";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    open_console();  // standard output line by line, so what the program writes shows at once
    StringValue file = file_from_command_line();
    clear_last_error();
    load_object(file, object);
    if (engine.last_error_code != 0 || count_object_triangles(object) == 0) {
        console_write_error(StringValue("cannot load ") + file + "\n");
        end_program();
    }
    measure_object();
    console_write(StringValue("loaded ") + file + ": " + count_object_triangles(object) + " triangles, " + frames +
                  " frames\n");
    clear_screen(0x202020);
    for (;;) {
        read_mouse();
        read_keys();
        if (animating) animation += frame_time() / 2000;
        if (animation >= 1) animation -= 1;

        setup_3d_view(radius / 10, radius * 40, 45);
        set_camera(0, 0, distance, 0, 0, 0);
        set_up_lights();
        add_rotation(pitch, 1, 0, 0);
        add_rotation(yaw, 0, 1, 0);
        draw_animated_object(object, 0, frames - 1, animation, 1);

        leave_3d_view();
        print_text(file + ": " + count_object_triangles(object) + " triangles, frame " +
                       format_fixed(0, 1, animation * (frames - 1)) + " of 0.." + (frames - 1),
                   4, 4, 1);
        print_text("drag: turn  wheel: zoom  L: lights  F: fog  Space: animation  Esc: quit", 4, 580, 1);
        present_frame();
    }
}
