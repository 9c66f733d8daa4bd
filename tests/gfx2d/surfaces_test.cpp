// Off-screen surfaces on framebuffer objects and emulated, grabbing the screen into sprites,
// reading pixels and saving the screen.
#include "drawing_fixture.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/surface_commands.h"
#include "gfx2d/surfaces.h"

using Surfaces = TextureTest;

TEST_F(Surfaces, SurfaceTextureIsAPowerOfTwoFromTwo)
{
    create_surface(0, 100, 100, 50);
    const TextureSlot& slot = device->slots[100];
    EXPECT_EQ(slot.texture_width, 128);
    EXPECT_EQ(slot.texture_height, 64);
    EXPECT_FLOAT_EQ(slot.u_scale, 0.78125f);
    EXPECT_FLOAT_EQ(slot.v_scale, 0.78125f);
    EXPECT_NE(device->surfaces[0].framebuffer, 0u);
    create_surface(0, 100, 3, 3);
    EXPECT_EQ(device->slots[100].texture_width, 4);
    create_surface(32, 101, 8, 8);  // no such surface
    EXPECT_EQ(device->slots[101].width, 0);
    device->DeleteSlot(100);
}

TEST_F(Surfaces, DrawingGoesIntoTheSurfaceNotTheWindow)
{
    create_surface(0, 100, 40, 30);
    use_surface(0);
    EXPECT_EQ(device->current_render_target, 0);
    draw_rectangle(0, 0, 10, 10, 0x0000FF);
    make_sprite(1, 4, 4, green);
    draw_sprite(1, 36, 26);  // the bottom-right corner of the surface
    EXPECT_EQ(get_pixel(0, 0), 0x0000FF);
    EXPECT_EQ(get_pixel(39, 29), 0x00FF00);
    use_surface(-1);
    EXPECT_EQ(device->current_render_target, -1);
    int x, y, width, height;
    device->GetViewport(&x, &y, &width, &height);
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EXPECT_TRUE(pixel_near(0, 0, black_rgb));

    // The surface's sprite holds the drawing; the untouched part is transparent.
    draw_sprite(100, 50, 50);
    EXPECT_TRUE(pixel_near(50, 50, red_rgb));
    EXPECT_TRUE(pixel_near(89, 79, green_rgb));
    EXPECT_TRUE(pixel_near(70, 70, black_rgb));
    device->DeleteSlot(1);
    device->DeleteSlot(100);
}

TEST_F(Surfaces, EmulatedSurfaceLeavesTheWindowAsItWas)
{
    auto generate = gl_ext.glGenFramebuffersEXT;
    gl_ext.glGenFramebuffersEXT = nullptr;  // a driver without framebuffer objects
    create_surface(1, 101, 40, 30);
    gl_ext.glGenFramebuffersEXT = generate;
    ASSERT_EQ(device->surfaces[1].width, 0);

    draw_rectangle(0, 0, 160, 120, 0xFF0000);
    use_surface(1);
    draw_rectangle(0, 0, 10, 10, 0x0000FF);
    EXPECT_EQ(get_pixel(5, 5), 0x0000FF);
    use_surface(-1);
    for (auto [x, y] : {std::pair{0, 0}, {5, 5}, {39, 29}, {40, 30}}) EXPECT_TRUE(pixel_near(x, y, blue_rgb)) << x;

    glClear(GL_COLOR_BUFFER_BIT);
    draw_sprite(101, 50, 50);
    EXPECT_TRUE(pixel_near(50, 50, red_rgb));
    EXPECT_TRUE(pixel_near(59, 59, red_rgb));
    EXPECT_TRUE(pixel_near(70, 70, black_rgb));

    // Drawing resumes on what the surface holds.
    use_surface(1);
    EXPECT_EQ(get_pixel(5, 5), 0x0000FF);
    use_surface(-1);
    device->DeleteSlot(101);
}

TEST_F(Surfaces, GrabbedKeyColourBecomesTransparent)
{
    draw_rectangle(0, 0, 4, 4, device->sprite_colour_key);
    draw_rectangle(4, 0, 4, 4, 0x0000FF);
    for (int alpha_bits : {0, -1}) {
        SCOPED_TRACE(alpha_bits);
        window_alpha_bits = alpha_bits;  // 0: no alpha in the framebuffer, the key decides
        ASSERT_TRUE(grab_sprite(102, 0, 0, 8, 4));
        EXPECT_EQ(device->slots[102].texture_width, 16);
        const std::vector<uint32_t> pixels = read_slot(102);
        ASSERT_EQ(pixels.size(), 32u);
        EXPECT_EQ(pixels[0] >> 24, 0u);
        EXPECT_EQ(pixels[3 * 8 + 3] >> 24, 0u);
        EXPECT_EQ(pixels[5], rgba(255, 0, 0, 255));
    }
    // The key probe leaves the screen as it was.
    EXPECT_TRUE(pixel_near(4, 4, black_rgb));
    EXPECT_FALSE(grab_sprite(102, 0, 0, 0, 4));
    EXPECT_FALSE(grab_sprite(-1, 0, 0, 4, 4));
    device->DeleteSlot(102);
}

TEST_F(Surfaces, GetPixelReadsTheTopLeftOfTheTarget)
{
    set_pixel(0, 0, 0x123456);
    set_pixel(159, 119, 0x654321);
    EXPECT_EQ(get_pixel(0, 0), 0x123456);
    EXPECT_EQ(get_pixel(159, 119), 0x654321);
    EXPECT_EQ(get_pixel(500, 500), 0);
}

TEST_F(Surfaces, SavedScreenIsTheWindowTopRowFirst)
{
    // The command saves the front buffer, which a software renderer's double-buffered window does
    // not keep readable; the back buffer shows the same path from reading to the file.
    draw_rectangle(0, 0, 160, 120, 0x00FF00);
    draw_rectangle(0, 0, 1, 1, 0x0000FF);
    const std::string file = dir + "/screen.png";
    ASSERT_TRUE(SaveScreenBuffer(*device, GL_BACK, file.c_str()));
    ImageBuffer image;
    ASSERT_TRUE(DecodeImageFile(file.c_str(), no_colour_key, image));
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 120);
    EXPECT_EQ(pixels_of(image)[0], rgba(255, 0, 0, 255));
    EXPECT_EQ(pixels_of(image)[1], rgba(0, 255, 0, 255));
    EXPECT_EQ(pixels_of(image)[160 * 120 - 1], rgba(0, 255, 0, 255));

    const std::string shown = dir + "/shown.bmp";
    EXPECT_TRUE(save_screen(StringValue(shown.c_str())));
    ASSERT_TRUE(DecodeImageFile(shown.c_str(), no_colour_key, image));
    EXPECT_EQ(image.width, 160);
    EXPECT_FALSE(save_screen(StringValue((dir + "/no/such/folder/screen.png").c_str())));
    EXPECT_EQ(engine.last_error_code, error_no_such_file);
}
