// The drawing, light, fog and debug commands on the engine's scene.
#include "draw_fixture.h"
#include "foundation/error_commands.h"

#include "foundation/last_error.h"
#include "gfx2d/image_commands.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx3d/debug_draw_commands.h"
#include "gfx3d/drawing/debug_draw.h"
#include "gfx3d/light_commands.h"
#include "gfx3d/object_building_commands.h"
#include "gfx3d/object_commands.h"
#include "gfx3d/scene/scene.h"

namespace {

// Every test reads engine.last_error_code after a command, so setup clears it once the base
// fixture has made the device, scene, view and camera.
class DrawCommandsTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        clear_last_error();
    }

    // A white floor of half size 10 built by commands, facing up.
    void build_floor(int id)
    {
        begin_object(id);
        // Two triangles cover the square; the comparisons give each corner texture coordinates of
        // 0 or 1, so u is 1 on the +x side and v is 1 on the −z side.
        for (auto [x, z] : {std::pair{-10, 10}, {10, 10}, {10, -10}, {-10, 10}, {10, -10}, {-10, -10}})
            add_object_vertex(x, 0, z, x > 0, z < 0, 0xFFFFFF);
        end_object();
        ObjectSlot& slot = scene->objects[id];
        ASSERT_TRUE(slot.loaded);
        // The command-built object gets its normals set here, pointing straight up in frame 0's
        // triangles, so lighting sees the floor face +y.
        slot.meshes[0].normals_present = 1;
        for (MeshVertex& vertex : slot.meshes[0].frames[0].triangles) vertex.ny = 1;
    }

    int green_at_origin()
    {
        // The world origin is the floor's centre, so this samples the floor's middle.
        auto origin = project(0, 0, 0);
        return pixel(int(origin[0]), int(origin[1]))[1];
    }
};

TEST_F(DrawCommandsTest, ObjectsDrawWithTheSelectedTexturesAndBadIdsFail)
{
    build_floor(5);
    device->slots[3].texture = solid_texture(255, 0, 255);
    engine.selected_texture_1 = 3;
    // The floor has frame 0 only, so the range 0 to 20 at time 0.37 still shows that frame; the
    // magenta pixel proves texture slot 3 came from the engine's selection.
    draw_animated_object(5, 0, 20, 0.37, 1);
    EXPECT_EQ(engine.last_error_code, 0);
    auto origin = project(0, 0, 0);
    EXPECT_EQ(pixel(int(origin[0]), int(origin[1])), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(device->bound_texture, 3);

    // Slot 4 is empty: drawing it sets no error, whereas the negative, too large and
    // out-of-int-range ids below each set error 7.
    draw_object_frame(4, 0);
    EXPECT_EQ(engine.last_error_code, 0);
    for (double id : {-1.0, 4096.0, 1e12}) {
        clear_last_error();
        draw_animated_object(id, 0, 1, 0.5, 1);
        EXPECT_EQ(engine.last_error_code, 7) << id;
    }
}

TEST_F(DrawCommandsTest, SceneContainerMeshesBindTheirOwnTexturesThroughTheDevice)
{
    build_floor(6);
    ObjectSlot& slot = scene->objects[6];
    slot.multi_mesh = true;
    slot.textures.append(solid_texture(0, 0, 255));
    slot.textures.append(solid_texture(255, 255, 0));
    // For a multi-mesh slot, texture_a indexes the slot's own texture list, so entry 1, the yellow
    // one, is what the floor shows.
    slot.meshes[0].texture_a = 1;
    slot.meshes[0].texture_b = -1;
    draw_object_frame(6, 0);
    auto origin = project(0, 0, 0);
    EXPECT_EQ(pixel(int(origin[0]), int(origin[1])), (std::array<int, 3>{255, 255, 0}));
    EXPECT_EQ(device->bound_texture, 1);
}

TEST_F(DrawCommandsTest, CameraLightShinesFromTheEyeAndFogUsesTheView)
{
    build_floor(1);
    // The camera light occupies light 0, which sets bit 0 of the mask.
    set_camera_light(0, 0xFFFFFF);
    EXPECT_EQ(scene->lights.mask, 1);
    draw_object_frame(1, 0);
    // The floor turned 0.93 toward the light: nearly full, well above the ambient 0.2.
    EXPECT_GT(green_at_origin(), 230);
    // Light 0 with colour zero leaves no light on, and lighting as a whole is switched off.
    set_light(0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    scene->camera.near_clip = 2;
    scene->camera.far_clip = 300;
    // Fog start and end of zero fall back to the camera's near and far clip, 2 and 300 here.
    set_fog(0xFF00FF, 0, 0, 0);
    float start = 0, end = 0;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 300);
    set_fog(-1, 0, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(DrawCommandsTest, DebugModeDrawsTheLight)
{
    set_light(0, 0xFFFFFF, 0, 20, 0, 0, 0, 0, 120);
    auto at = project(0, 20, 0);
    EXPECT_EQ(pixel(int(at[0]), int(at[1])), (std::array<int, 3>{0, 0, 0}));
    // Outside debug mode setting a light draws nothing; with it on, a marker appears at the
    // light's position.
    engine.debug_mode = 1;
    set_light(0, 0xFFFFFF, 0, 20, 0, 0, 0, 0, 120);
    EXPECT_EQ(pixel(int(at[0]), int(at[1])), (std::array<int, 3>{0xFF, 0xC8, 0x80}));
    // A spot light also shows its direction: 500 units along it in a thinner line.
    glClear(GL_COLOR_BUFFER_BIT);
    // The spot light points along +x with a 30 degree cone, so (15, 20, 0) lies on its direction
    // line.
    set_light(1, 0xFFFFFF, 0, 20, 0, 1, 0, 0, 30);
    auto along = project(15, 20, 0);
    EXPECT_EQ(pixel(int(along[0]), int(along[1])), (std::array<int, 3>{0xE1, 0xAA, 0x6C}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    draw_axes(0, 0, 0);
    draw_point_3d(0, 0, 0, 3, 0xFF);
    draw_line_3d(0, 0, 0, 1, 1, 1, 2, 0xFF);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// Debug axes drawn after sprites cover them: the sprites still waiting to be drawn go first.
TEST_F(DrawCommandsTest, AxesDrawnAfterSpritesCoverThem)
{
    device->Setup2D(0, 0, 0, 0);
    IntegerArray blue;
    blue.dimension(64);
    for (int i = 0; i < 64; ++i) blue(i) = int32_t(0xFFFF0000u);
    array_to_sprite(blue, 1, 8, 8);
    draw_sprite(1, 12, 6);
    // In the 2D view the x axis runs from (10.5, 10.5) to (30.5, 10.5) in pixels, across the sprite.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Sprites still queued are drawn before the axes, so the axis line across row 10 lies over the
    // blue sprite rather than under it.
    draw_axes_at(*device, identity, 10.5f, 10.5f, 0, false);
    flush_sprite_batch();
    const std::array<int, 3> crossing = pixel(15, 10);
    EXPECT_GT(crossing[0], 128);
    EXPECT_LT(crossing[2], 128);
    // Two rows below the axis line the sprite's blue is untouched.
    EXPECT_EQ(pixel(15, 12), (std::array<int, 3>{0, 0, 255}));
}

}  // namespace
