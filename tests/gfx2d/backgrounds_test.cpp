// Background images: tiling of loaded pictures, scaling of oversized ones, grabbing the screen,
// the presentation drawing background 0 and the clear command deleting it.
#include "runtime/frame.h"
#include "drawing_fixture.h"
#include "gfx2d/backgrounds.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/surface_commands.h"

namespace {

// Wide enough to show the seam between the first two 512-pixel tiles.
class Backgrounds : public TextureTest {
protected:
    // Runs once for the whole suite: every test shares one 600 × 200 device.
    static void SetUpTestSuite() { open_device(600, 200); }
};

// Red climbs with x in steps of 2 per pixel and wraps; green marks the tile column.
uint32_t ramp(int x, int y)
{
    // Red is x * 2 % 256, so it climbs to 254 and wraps every 128 pixels. Green is 200 from x =
    // 512 on, marking the second tile column. Blue is 100 on odd rows.
    return rgba(x * 2 % 256, x >= 512 ? 200 : 0, y % 2 * 100, 255);
}

Rgb ramp_rgb(int x, int y)
{
    const uint32_t c = ramp(x, y);
    // Unpacks a colour the same way the test reads rgba's result: red from the low byte, then
    // green, then blue.
    return {int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)};
}

} // namespace

TEST_F(Backgrounds, PictureWiderThanOneTileIsDrawnSeamlessly)
{
    ASSERT_TRUE(StoreBackground(*device, 1, picture(600, 30, ramp)));
    const BackgroundImage& background = device->backgrounds[1];
    EXPECT_EQ(background.columns, 2);
    EXPECT_EQ(background.rows, 1);
    // Tiles are indexed column * 8 + row. A 600-pixel width leaves 600 - 512 = 88 pixels for the
    // second column.
    EXPECT_EQ(background.tiles[8].width, 88);  // column 1, row 0
    draw_background(1);
    // The x values straddle the seam at 511 and 512 and reach the right edge; y covers the first
    // and last rows.
    for (int x : {0, 255, 510, 511, 512, 513, 599})
        for (int y : {0, 29}) EXPECT_TRUE(pixel_near(x, y, ramp_rgb(x, y))) << x;
    // Row 30 lies just below the 30-row picture, so nothing is drawn there.
    EXPECT_TRUE(pixel_near(300, 30, black_rgb));
    DeleteBackground(*device, 1);
    EXPECT_EQ(device->backgrounds[1].columns, 0);
}

TEST_F(Backgrounds, PictureBeyondEightTilesIsScaledDownToFit)
{
    // 4200 × 20: 4096 / 4200 of its size fills eight full columns.
    ASSERT_TRUE(StoreBackground(*device, 2, picture(4200, 20, [](int x, int) {
                                    return x < 2100 ? rgba(255, 0, 0, 255) : rgba(0, 0, 255, 255);
                                })));
    const BackgroundImage& background = device->backgrounds[2];
    EXPECT_EQ(background.columns, 8);
    EXPECT_EQ(background.rows, 1);
    EXPECT_EQ(background.tiles[7 * 8].width, 512);
    // Both sides scale by 4096 / 4200. Width: 4200 becomes 4096, which is eight 512-pixel columns.
    // Height: 20 becomes 19.5, so 19 rows.
    EXPECT_EQ(background.tiles[0].height, 19);
    draw_background(2);
    EXPECT_TRUE(pixel_near(10, 10, red_rgb));
    // Row 19 lies past the scaled height of 19, so it stays black.
    EXPECT_TRUE(pixel_near(10, 19, black_rgb));
    DeleteBackground(*device, 2);
}

TEST_F(Backgrounds, ScalingDownAveragesBlocks)
{
    // Red runs 0, 40, 80, 120 across the four columns. Halving the width and height averages 2 × 2
    // blocks: (0 + 40) / 2 = 20 and (80 + 120) / 2 = 100.
    ImageBuffer source = picture(4, 2, [](int x, int) { return rgba(x * 40, 0, 0, 255); });
    ImageBuffer target;
    scale_down(source, 2, 1, target);
    ASSERT_EQ(target.width, 2);
    EXPECT_EQ(target.pixel(0, 0)[0], 20);
    EXPECT_EQ(target.pixel(1, 0)[0], 100);
}

TEST_F(Backgrounds, LoadedBackgroundReturnsAfterEachFrameUntilCleared)
{
    const std::string file = dir + "/backdrop.png";
    ASSERT_TRUE(SaveImageFile(file.c_str(), picture(20, 10, green)));
    load_background(StringValue(file.c_str()));
    EXPECT_EQ(device->backgrounds[0].columns, 1);
    EXPECT_TRUE(pixel_near(5, 5, green_rgb));  // drawn once on loading

    // The screen is cleared before presenting, so green afterwards can only come from background 0
    // being drawn by present_frame.
    glClear(GL_COLOR_BUFFER_BIT);
    present_frame();
    EXPECT_TRUE(pixel_near(19, 9, green_rgb));
    // Pixel (20, 9) lies just right of the 20-pixel-wide picture.
    EXPECT_TRUE(pixel_near(20, 9, black_rgb));

    // clear_screen(0) deletes background 0, so the next presented frame stays black.
    clear_screen(0);
    EXPECT_EQ(device->backgrounds[0].columns, 0);
    present_frame();
    EXPECT_TRUE(pixel_near(5, 5, black_rgb));
    clear_screen(-1);
}

TEST_F(Backgrounds, MissingFileClearsToBlackWithErrorThree)
{
    ASSERT_TRUE(StoreBackground(*device, 0, picture(8, 8, green)));
    // The screen is filled with white first, so black afterwards shows that the failed load
    // cleared the screen as well as deleting background 0.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    load_background(StringValue((dir + "/missing.png").c_str()));
    EXPECT_EQ(engine.last_error_code, error_no_such_file);
    EXPECT_EQ(device->backgrounds[0].columns, 0);
    EXPECT_TRUE(pixel_near(50, 50, black_rgb));
    clear_screen(-1);
}

TEST_F(Backgrounds, GrabbedScreenDrawsBackAsItWas)
{
    make_sprite(1, 16, 16, red_left_blue_right);
    // The 16 × 16 sprite starts at (590, 190), so only 10 × 10 of it shows. Its columns x < 8 are
    // red, so screen x 590..597 is red and 598..599 is blue.
    draw_sprite(1, 590, 190);  // across the bottom-right corner
    draw_rectangle(0, 0, 3, 3, 0x00FF00);
    grab_background(3);
    const BackgroundImage& background = device->backgrounds[3];
    EXPECT_EQ(background.columns, 1);
    // The grab is held in 1024-pixel tiles, so the 600 × 200 screen fits in one column.
    EXPECT_EQ(background.tile_size, 1024);

    glClear(GL_COLOR_BUFFER_BIT);
    draw_background(3);
    EXPECT_TRUE(pixel_near(0, 0, green_rgb));
    EXPECT_TRUE(pixel_near(2, 2, green_rgb));
    // The rectangle from (0, 0) with size 3 covers pixels 0..2, so (3, 3) stays black.
    EXPECT_TRUE(pixel_near(3, 3, black_rgb));
    EXPECT_TRUE(pixel_near(591, 191, red_rgb));
    EXPECT_TRUE(pixel_near(599, 199, blue_rgb));
    DeleteBackground(*device, 3);
    // The fixture does not delete the sprite made here, so slot 1 is emptied at the end.
    device->DeleteSlot(1);
}
