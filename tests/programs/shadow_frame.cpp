// A program that leaves a stencil shadow pass open when it presents its frame.
#include "marlune.h"
#include "gfx3d/scene/scene.h"

#include <GL/gl.h>

#include <cstdio>

namespace {

// A square of half size h in the plane y, as two triangles.
void square(double h, double y)
{
    for (auto [x, z] : {std::pair{-h, h}, {h, h}, {h, -h}, {-h, h}, {h, -h}, {-h, -h}})
        add_object_vertex(x, y, z, 0, 0, 0xFFFFFF);
}

void report(const char* when)
{
    std::printf("%s: pass %d stencil %d\n", when, engine.scene->shadow_pass ? 1 : 0,
                glIsEnabled(GL_STENCIL_TEST) ? 1 : 0);
    std::fflush(stdout);
}

}  // namespace

void apply_program_settings()
{
    engine.screen_width = 160;
    engine.screen_height = 120;
    // Debug mode keeps a focus change on the shared display from pausing the program.
    engine.debug_mode = 1;
    engine.window_title = "shadow frame";
}

const RoutineEntry program_routines[] = {
    {nullptr, nullptr},
};

void program_main()
{
    begin_object(1);
    square(30, 0);
    end_object();
    begin_object(2);
    square(3, 10);
    end_object();

    setup_3d_view(1, 1200, 45);
    set_camera(0, 70, 20, 0, 20, 0);
    draw_object_frame(1, 0);
    set_light(-3, 0, 0, 100, 0, 0, 0, 0, 1);
    draw_object_frame(2, 0);
    report("before");
    present_frame();
    report("after");
    end_program();
}
