// The 3D view on a real OpenGL context: what the per-frame set-up resets, culling, and the mapping
// between scene and screen.
#include "gfx2d/image_buffer.h"
#include "gfx2d/texture_store.h"
#include "gfx3d/object_commands.h"
#include "gfx3d/texture_commands.h"
#include "gfx3d/transform_commands.h"
#include "gfx3d/view_commands.h"
#include "scene_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ViewTest = GlSceneTest;

TEST_F(ViewTest, ViewSetUpResetsTheFrameState)
{
    Scene& scene = *engine.scene;
    set_cull_mode(5);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    set_cull_mode(-0.5);
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
    set_texture_offset(0.5, 0.5);
    set_sphere_mapping(1);
    add_rotation(30, 0, 1, 0);
    push_transform();
    set_texture(3, 4);
    EXPECT_EQ(engine.selected_texture_1, 3);

    setup_3d_view(1, 1200, 45);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(scene.cull_mode, 0);
    EXPECT_EQ(engine.global_cull_mode, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(scene.transforms.depth, 0);
    EXPECT_TRUE(is_identity(scene.transforms.compose()));
    EXPECT_EQ(scene.texture_offset[0], 0);
    EXPECT_FALSE(scene.sphere_mapping);
    EXPECT_EQ(engine.selected_texture_1, -1);
    EXPECT_EQ(engine.selected_texture_2, -1);
    EXPECT_EQ(engine.device->clear_depth_once, 1);
    EXPECT_NEAR(scene.camera.view_cone_tangent, std::tan(50 * 3.1415927 / 180), 1e-5);
    // The default camera looks down -z from the origin: the view matrix is the identity.
    EXPECT_TRUE(is_identity(scene.camera.view_matrix));
    // Planes in the order right, left, bottom, top, far, near; the near one faces -z.
    EXPECT_NEAR(scene.camera.frustum[5][2], -1, 1e-5);
    EXPECT_NEAR(scene.camera.frustum[5][3], -1, 1e-4);
    EXPECT_NEAR(scene.camera.frustum[4][2], 1, 1e-5);
}

// Values GL would refuse (leaving an error and the identity projection) are clamped instead: every
// set-up ends with a real projection and no GL error.
TEST_F(ViewTest, ViewValuesWithoutAProjectionAreClamped)
{
    struct Case {
        double near_distance, far_distance, field_of_view;
    } cases[] = {
        {1, 1200, 0}, {0, 1200, 45}, {-1, 1200, 45}, {1, 1, 45}, {5, -10, 45}, {1, 1200, std::nan("")},
        {std::nan(""), std::nan(""), 45}, {1, 1200, 180}, {1, INFINITY, -200}, {0, 1200, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.near_distance << ", " << c.far_distance << ", " << c.field_of_view);
        while (glGetError() != GL_NO_ERROR) {
        }
        setup_3d_view(c.near_distance, c.far_distance, c.field_of_view);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        for (float value : projection) EXPECT_TRUE(std::isfinite(value));
        EXPECT_NE(projection[5], 1.0f);  // not the identity left behind by a refused matrix
        EXPECT_GT(engine.scene->camera.near_clip, 0);
        EXPECT_GT(engine.scene->camera.far_clip, engine.scene->camera.near_clip);
    }
}

TEST_F(ViewTest, ScreenMappingRoundTrips)
{
    setup_3d_view(1, 1200, 45);
    set_camera(0, 70, 20, 0, 20, 0);
    double sx = 0, sy = 0, sz = 0;
    // The camera's target lies at the centre of the window.
    ASSERT_TRUE(project_to_screen(0, 20, 0, sx, sy, sz));
    EXPECT_NEAR(sx, 80, 1e-3);
    EXPECT_NEAR(sy, 60, 1e-3);
    EXPECT_GT(sz, 0);
    EXPECT_LT(sz, 1);
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(project_to_screen(10, 25, -5, sx, sy, sz));
    // Unprojecting counts rows from the bottom with the window height, one row off the projection.
    ASSERT_TRUE(unproject_from_screen(sx, 120 - 1 - (120 - sy), sz, x, y, z));
    EXPECT_NEAR(x, 10, 1e-2);
    EXPECT_NEAR(y, 25, 1e-2);
    EXPECT_NEAR(z, -5, 1e-2);

    // A point on the eye's plane projects to w = 0: no answer, outputs untouched.
    sx = sy = sz = -7;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_FALSE(project_to_screen(1, 1, 0, sx, sy, sz));
    EXPECT_EQ(sx, -7);
}

}  // namespace

namespace {

// The colour drawn at a window pixel counted from the top row.
uint32_t pixel_at(double x, double y_from_top)
{
    uint8_t rgba[4] = {};
    glReadPixels(int(x), 120 - 1 - int(y_from_top), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return rgba[0] | rgba[1] << 8 | rgba[2] << 16;
}

TEST_F(ViewTest, SpriteStandsOnItsPointFacingTheCameraAndKeepsTheCullMode)
{
    ImageBuffer red;
    ASSERT_TRUE(prepare_image(red, 32, 32));
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            uint8_t* p = red.pixel(x, y);
            p[0] = 255;
            p[3] = 255;
        }
    ASSERT_TRUE(StoreImageInSlot(*engine.device, 5, red, false));

    setup_3d_view(1, 1200, 45);
    set_camera(0, 0, 100, 0, 0, 0);
    set_cull_mode(1);
    engine.device->Clear(0);
    // 32 × 32 pixels at scale 1: 16 units wide, 16 high, standing on the origin.
    draw_sprite_3d(5, 0, 0, 0, 1);

    double sx = 0, sy = 0, sz = 0;
    ASSERT_TRUE(project_to_screen(0, 8, 0, sx, sy, sz));
    EXPECT_EQ(pixel_at(sx, sy), 0x0000FFu);
    ASSERT_TRUE(project_to_screen(6, 14, 0, sx, sy, sz));
    EXPECT_EQ(pixel_at(sx, sy), 0x0000FFu);
    ASSERT_TRUE(project_to_screen(0, -4, 0, sx, sy, sz));
    EXPECT_EQ(pixel_at(sx, sy), 0u);
    ASSERT_TRUE(project_to_screen(10, 8, 0, sx, sy, sz));
    EXPECT_EQ(pixel_at(sx, sy), 0u);

    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // An empty or impossible slot draws nothing and fails nothing.
    engine.device->Clear(0);
    draw_sprite_3d(6, 0, 0, 0, 1);
    draw_sprite_3d(-3, 0, 0, 0, 1);
    draw_sprite_3d(1e12, 0, 0, 0, 1);
    ASSERT_TRUE(project_to_screen(0, 8, 0, sx, sy, sz));
    EXPECT_EQ(pixel_at(sx, sy), 0u);
}

}  // namespace
