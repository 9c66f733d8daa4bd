// The cross-fade to a picture: frames in between, the picture kept as background 0, failures.
#include "runtime/frame_loop_commands.h"
#include "foundation/timer.h"
#include "gfx2d/backgrounds.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_fixture.h"

using ImageFade = TextureTest;

TEST_F(ImageFade, EndsOnThePictureKeptAsBackgroundZero)
{
    const std::string file = dir + "/next.png";
    ASSERT_TRUE(SaveImageFile(file.c_str(), picture(160, 120, [](int, int) { return rgba(0, 200, 0, 255); })));
    draw_rectangle(0, 0, 160, 120, 0x0000FF);
    const double start = elapsed_ms();
    fade_to_image(StringValue(file.c_str()), 150);
    EXPECT_GE(elapsed_ms() - start, 140);
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(device->backgrounds[0].columns, 1);
    EXPECT_EQ(device->backgrounds[1].columns, 0);
    EXPECT_EQ(device->backgrounds[2].columns, 0);
    const std::array<int, 3> after = screen_pixel(80, 60);
    EXPECT_EQ(after, (std::array<int, 3>{0, 200, 0}));
    clear_screen(-1);
}

TEST_F(ImageFade, MissingOrUndecodablePictureSetsErrorThree)
{
    fade_to_image(StringValue((dir + "/missing.png").c_str()), 50);
    EXPECT_EQ(engine.last_error_code, error_no_such_file);

    // A file that resolves but is no picture: the fade runs to black and reports the failure.
    const std::string junk = dir + "/junk.png";
    write_bytes(junk, {1, 2, 3, 4});
    fade_to_image(StringValue(junk.c_str()), 50);
    EXPECT_EQ(engine.last_error_code, error_no_such_file);
    EXPECT_EQ(device->backgrounds[0].columns, 0);
    clear_screen(-1);
}
