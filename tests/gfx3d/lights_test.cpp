// Lights, the special modes, fog and debug drawing on a real context.
#include "draw_fixture.h"

#include "gfx3d/drawing/debug_draw.h"

namespace {

using LightsTest = DrawTest;

// Passes position p and direction d as float arrays to apply_light, with the fixture's light
// state, shadow flag and device gathered into its first argument.
void light(LightState& lights, bool& shadow_pass_open, GraphicsDevice& device, int id,
           int colour, std::array<float, 3> p, std::array<float, 3> d, float cutoff, bool debug = false)
{
    apply_light({lights, shadow_pass_open, device, 0}, id, colour, p.data(), d.data(), cutoff, debug);
}

TEST_F(LightsTest, LitPixelsFollowTheLights)
{
    MeshObjectX floor;
    add_floor_frame(floor, 20);
    finish_mesh(floor);
    auto origin = project(0, 0, 0);
    // Clears the screen, draws the floor and returns the green channel at the projected origin.
    auto brightness = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(floor);
        return pixel(int(origin[0]), int(origin[1]))[1];
    };

    // With no light set, lighting is off and the floor draws at full green.
    EXPECT_EQ(brightness(), 255);
    // Shining down onto the floor: fully lit (the device left a white material behind).
    light(lights, shadow_pass_open, *device, 0, 0xFFFFFF, {0, 0, 0}, {0, -1, 0}, 180);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(lights.mask, 1);
    EXPECT_EQ(brightness(), 255);
    // From below, the floor's face is turned away: only the scene's ambient 0.2 remains.
    light(lights, shadow_pass_open, *device, 0, 0xFFFFFF, {0, 0, 0}, {0, 1, 0}, 180);
    // 0.2 ambient of 255 is 51, allowing 2 for rounding.
    EXPECT_NEAR(brightness(), 51, 2);
    // A red point light above.
    light(lights, shadow_pass_open, *device, 0, 0x0000FF, {0, 30, 0}, {0, 0, 0}, 120);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(floor);
    auto red = pixel(int(origin[0]), int(origin[1]));
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 60);
    // Cutoff 0 turns the last light off and lighting with it.
    light(lights, shadow_pass_open, *device, 0, 0xFFFFFF, {0, 0, 0}, {0, 0, 0}, 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(lights.mask, 0);
    EXPECT_EQ(brightness(), 255);
    release_mesh_gl(floor);
}

TEST_F(LightsTest, IdsKindsAndSpecialModes)
{
    // GL transforms a light's position by the modelview matrix when it is set, so an identity
    // matrix makes GL_POSITION read back as given.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Id 9 is GL light 1; a downward directional light sits at (0, 1, 0, 0).
    light(lights, shadow_pass_open, *device, 9, 0xFFFFFF, {5, 5, 5}, {0, -3, 0}, 180);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // GL light 1 is mask bit 2.
    EXPECT_EQ(lights.mask, 2);
    float position[4];
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_EQ((std::array<float, 4>{position[0], position[1], position[2], position[3]}),
              (std::array<float, 4>{0, 1, 0, 0}));

    // A spot light keeps its cutoff and its normalised direction.
    light(lights, shadow_pass_open, *device, 2, 0xFFFFFF, {1, 2, 3}, {0, 0, -4}, 30);
    float cutoff = 0, direction[3];
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutoff);
    glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, direction);
    EXPECT_EQ(cutoff, 30);
    EXPECT_FLOAT_EQ(direction[2], -1);
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_EQ(position[3], 1);
    // All zero: a headlight along the view with no ambient part.
    light(lights, shadow_pass_open, *device, 3, 0x00FF00, {0, 0, 0}, {0, 0, 0}, 45);
    float ambient[4];
    glGetLightfv(GL_LIGHT3, GL_POSITION, position);
    glGetLightfv(GL_LIGHT3, GL_AMBIENT, ambient);
    EXPECT_EQ(position[2], 1);
    EXPECT_EQ(position[3], 0);
    EXPECT_EQ(ambient[1], 0);
    // Ids 9, 2 and 3 set lights 1, 2 and 3, which are mask bits 0b1110.
    EXPECT_EQ(lights.mask, 0b1110);
    // Turning light 1 off leaves lights 2 and 3 on, so lighting stays enabled.
    light(lights, shadow_pass_open, *device, 1, 0, {0, 0, 0}, {0, 0, 0}, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // Negative ids: -1 bump, -2 and others cel, -3 shadows opening and closing the pass.
    light(lights, shadow_pass_open, *device, -1, 0x0000FF, {1, 2, 3}, {0, 0, 0}, 1);
    EXPECT_TRUE(lights.special);
    EXPECT_EQ(lights.special_mode, 1);
    EXPECT_FLOAT_EQ(lights.special_colour[0], 1);
    EXPECT_FLOAT_EQ(lights.special_position[2], 3);
    // An id of -7 falls to cel mode 2, which leaves special false.
    light(lights, shadow_pass_open, *device, -7, 0, {0, 0, 0}, {0, 0, 0}, 0);
    EXPECT_FALSE(lights.special);
    EXPECT_EQ(lights.special_mode, 2);
    // A nonzero cutoff opens the shadow pass and enables stenciling; a cutoff of 0 closes it
    // again.
    light(lights, shadow_pass_open, *device, -3, 0, {0, 0, 0}, {0, 0, 0}, 5);
    EXPECT_TRUE(shadow_pass_open);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    light(lights, shadow_pass_open, *device, -3, 0, {0, 0, 0}, {0, 0, 0}, 0);
    EXPECT_FALSE(shadow_pass_open);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    // The special ids leave the GL light mask as it was after light 1 was turned off.
    EXPECT_EQ(lights.mask, 0b1100);
}

TEST_F(LightsTest, FogModes)
{
    // With mode 0 and zero distances the test expects linear fog from 1 to 1200. The colour
    // 0x0000FF becomes red 1 with alpha 0.
    apply_fog(0x0000FF, 0, 0, 0, camera.near_clip, camera.far_clip);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
    float start = 0, end = 0, colour[4];
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1200);
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}), (std::array<float, 4>{1, 0, 0, 0}));

    // Linear fog thick enough to swallow the floor, in its colour.
    apply_fog(0xFF0000, 0, 1, 10, camera.near_clip, camera.far_clip);
    MeshObjectX floor;
    add_floor_frame(floor, 20);
    finish_mesh(floor);
    draw(floor);
    auto origin = project(0, 0, 0);
    EXPECT_EQ(pixel(int(origin[0]), int(origin[1])), (std::array<int, 3>{0, 0, 255}));

    // Mode 1 selects exponential fog and takes the third argument as its density.
    apply_fog(0, 1, 0.25f, 0, camera.near_clip, camera.far_clip);
    float density = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_EQ(mode, GL_EXP);
    EXPECT_EQ(density, 0.25f);
    // A colour of -1 turns fog off.
    apply_fog(-1, 0, 0, 0, 1, 2);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    release_mesh_gl(floor);
}

TEST_F(LightsTest, DebugDrawingLeavesWhiteAndTheMatrix)
{
    auto origin = project(0, 20, 0);
    // The point is drawn at size 9999 in green, and the point size must be back to 1 afterwards.
    draw_point_at(*device, 0, 20, 0, 9999, 0x00FF00, false);
    EXPECT_EQ(pixel(int(origin[0]), int(origin[1])), (std::array<int, 3>{0, 255, 0}));
    float size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(size, 1);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto start = project(-10, 20, 0);
    device->current_alpha = 0.5f;
    // The line is drawn at half device alpha and width 5. A pixel 4 to the right of its start must
    // be blue, because 0xFF0000 has blue in the high byte.
    draw_line_between(*device, -10, 20, 0, 10, 20, 0, 5, 0xFF0000, false);
    device->current_alpha = 1;
    EXPECT_EQ(pixel(int(start[0]) + 4, int(start[1])), (std::array<int, 3>{0, 0, 255}));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The line leaves the current colour white at the device's alpha of 0.5.
    EXPECT_EQ((std::array<float, 4>{colour[0], colour[1], colour[2], colour[3]}), (std::array<float, 4>{1, 1, 1, 0.5f}));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    // Drawing the axes must leave the modelview matrix unchanged, and it leaves lighting enabled.
    // That is disabled again at the end of the test so later tests start unlit.
    draw_axes_at(*device, camera.view_matrix, 0, 20, 0, true);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::vector<float>(before, before + 16), std::vector<float>(after, after + 16));
    // The x arrow runs right from the target in red.
    auto x_arrow = project(10, 20, 0);
    EXPECT_GT(pixel(int(x_arrow[0]), int(x_arrow[1]))[0], 100);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisable(GL_LIGHTING);
}

}  // namespace
