// The device on a real OpenGL context: window size, clearing read back, the 2D viewport, pacing
// settings, extension lookups, slot deletion and full screen.
#include "foundation/engine_state.h"
#include "foundation/platform_info.h"
#include "foundation/system_commands.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/graphics_device.h"
#include "support/child_process.h"
#include "support/private_display.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// Showing a window takes the focus from every other window of its display, and other tests'
// programs pause when they lose it: these windows live on a display of their own.
void use_own_display()
{
    // Static, so the display is started once and shared by every test. DISPLAY is only set when
    // the display has a name.
    static PrivateDisplay display;
    if (!display.name().empty()) setenv("DISPLAY", display.name().c_str(), 1);
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Log lines of these tests stay out of the shared temporary directory.
        temp_dir = make_private_directory();
        // A fresh TMPDIR for each test gives every test its own ErrorLog.txt in temp_dir, which
        // the full-screen test reads.
        setenv("TMPDIR", temp_dir.c_str(), 1);
        use_own_display();
        device = new GraphicsDevice;
        engine.device = device;
        // Asks for a 200 × 150 window; the remaining zero arguments leave the frame limit and
        // samples unset.
        ASSERT_TRUE(device->Create(nullptr, 200, 150, 0, 0, 0));
    }

    void TearDown() override
    {
        // The device is deleted before engine.device is cleared, so the engine never holds a
        // pointer to a freed device.
        delete device;
        engine.device = nullptr;
    }

    std::array<int, 3> pixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        // glReadPixels counts y from the bottom of the back buffer. The alpha byte is dropped and
        // RGB is returned.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    std::string temp_dir;
    GraphicsDevice* device = nullptr;
};

TEST_F(DeviceTest, WindowHasTheRequestedClientSizeAndStartsHidden)
{
    int width = 0, height = 0;
    platform_window_size(device->window, &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    device->GetWindowSize(&width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    EXPECT_EQ(device->initialised, 1);
    EXPECT_EQ(device->multisample_samples, 0);
    EXPECT_FALSE(device->IsFullscreen());
    EXPECT_GT(engine.desktop_width, 0);
    EXPECT_GT(device->colour_depth, 0);
}

TEST_F(DeviceTest, ClearFillsWithTheColourAndMinusOneStopsClearing)
{
    // Red in the low byte: 0x804020 is red 0x20, green 0x40, blue 0x80.
    device->Clear(0x804020);
    // Clear(0x804020) fills the screen at once and also sets clearing on each frame.
    EXPECT_EQ(device->clear_each_frame, 1);
    EXPECT_EQ(pixel(0, 0), (std::array<int, 3>{0x20, 0x40, 0x80}));
    EXPECT_EQ(pixel(199, 149), (std::array<int, 3>{0x20, 0x40, 0x80}));

    // Clear(-1) turns per-frame clearing off and leaves the screen as it was.
    device->Clear(-1);
    EXPECT_EQ(device->clear_each_frame, 0);
    EXPECT_EQ(pixel(100, 70), (std::array<int, 3>{0x20, 0x40, 0x80}));

    // Blue in the low byte: 0x0000FF is full red.
    device->Clear(0x0000FF);
    EXPECT_EQ(pixel(100, 70), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(DeviceTest, Setup2DWithoutASizeKeepsXAndYAndTakesTheWindow)
{
    // A width of 0 takes the whole 200 × 150 window and keeps x = 10, y = 20.
    device->Setup2D(10, 20, 0, 100);
    int x, y, width, height;
    device->GetViewport(&x, &y, &width, &height);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // y counts from the top: the OpenGL origin is window height - height - y.
    EXPECT_EQ(viewport[0], 10);
    // Origin = 150 - 150 - 20 = -20.
    EXPECT_EQ(viewport[1], -20);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 150);

    device->Setup2D(5, 30, 40, 50);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Origin = 150 - 50 - 30 = 70.
    EXPECT_EQ(viewport[1], 150 - 50 - 30);
    EXPECT_EQ(viewport[3], 50);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Setup2D leaves depth test, blending and texturing off, alpha test on, no texture marked as
    // bound (-1), and alpha at 1.
    EXPECT_EQ(device->bound_texture, -1);
    EXPECT_FLOAT_EQ(device->current_alpha, 1.0f);
}

TEST_F(DeviceTest, FrameRateLimitGivesTheIntervalAndTwoMillisecondsWithoutOne)
{
    struct Case {
        double limit;
        double interval;
    };
    // Limits below 1, including 0, -5 and 0.9, and NaN all give 2 ms. 50 gives 1000 / 50 = 20 ms.
    // 60.7 gives 1000 / 60, so the fraction is dropped.
    for (Case c : {Case{0, 2.0}, Case{-5, 2.0}, Case{0.9, 2.0}, Case{std::nan(""), 2.0}, Case{50, 20.0}, Case{60.7, 1000.0 / 60}}) {
        device->SetFrameRateLimit(c.limit);
        EXPECT_DOUBLE_EQ(device->frame_interval, c.interval) << "limit " << c.limit;
    }
}

TEST_F(DeviceTest, ExtensionsMatchWholeWordsOnly)
{
    EXPECT_TRUE(extension_listed("GL_A GL_ABC GL_B", "GL_ABC"));
    EXPECT_TRUE(extension_listed("GL_ABC", "GL_ABC"));
    EXPECT_FALSE(extension_listed("GL_ABCD GL_XABC", "GL_ABC"));
    EXPECT_FALSE(extension_listed("GL_ABC_x", "GL_ABC"));
    // After the prefix match "GL_ABCD" is refused, the search must go on and find the whole word
    // later in the list.
    EXPECT_TRUE(extension_listed("GL_ABCD GL_ABC", "GL_ABC"));
    // An empty name is never found.
    EXPECT_FALSE(extension_listed("GL_ABC", ""));

    EXPECT_TRUE(device->IsExtensionSupported("GL_ARB_multitexture"));
    // A prefix of a real extension name is not accepted.
    EXPECT_FALSE(device->IsExtensionSupported("GL_ARB_multi"));
}

TEST_F(DeviceTest, ExtensionTableAndFunctionLookup)
{
    EXPECT_NE(gl_ext.glActiveTextureARB, nullptr);
    EXPECT_NE(gl_ext.glGenBuffersARB, nullptr);
    EXPECT_NE(gl_ext.glGenFramebuffersEXT, nullptr);
    EXPECT_NE(gl_ext.glCheckFramebufferStatusEXT, nullptr);
    EXPECT_EQ(device->bgra_supported, 1);

    // The "GLEXT:" prefix matches in any letter case, and the answer is "1" or "0" for whether the
    // function was found.
    EXPECT_EQ(platform_info("GLEXT:glActiveTextureARB"), "1");
    EXPECT_EQ(platform_info("glext:glGenFramebuffersEXT"), "1");
    EXPECT_EQ(platform_info("GLEXT:glNoSuchFunctionAtAll"), "0");
}

TEST_F(DeviceTest, DeleteSlotEmptiesTheSlotButKeepsItsFrameSize)
{
    // Slot 7 is filled by hand with a texture name, sizes, frame size and kept pixels, so
    // DeleteSlot can be checked field by field.
    TextureSlot& slot = device->slots[7];
    glGenTextures(1, &slot.texture);
    slot.width = 10;
    slot.height = 12;
    slot.texture_width = slot.texture_height = 16;
    slot.u_scale = 0.625f;
    slot.frame_width = 5;
    slot.frame_height = 6;
    device->kept_pixels[7] = new uint8_t[16];
    GLuint name = slot.texture;

    device->DeleteSlot(7);
    EXPECT_EQ(slot.texture, 0u);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(slot.width, 0);
    // After deletion the texture width reads -1 and u_scale 1, while the frame size stays 5 × 6
    // and the kept pixels are freed to null.
    EXPECT_EQ(slot.texture_width, -1);
    EXPECT_FLOAT_EQ(slot.u_scale, 1.0f);
    EXPECT_EQ(slot.frame_width, 5);
    EXPECT_EQ(slot.frame_height, 6);
    EXPECT_EQ(device->kept_pixels[7], nullptr);

    // -1 and texture_slot_count both lie outside the slot table; these calls only have to return.
    device->DeleteSlot(-1);
    device->DeleteSlot(texture_slot_count);
}

TEST_F(DeviceTest, ReleaseDeletesTexturesAndTheWindowButKeepsTheContext)
{
    glGenTextures(1, &device->slots[3].texture);
    device->slots[3].width = 4;
    GLuint name = device->slots[3].texture;
    GlContextHandle context = device->context;
    // Release returns 0, drops the window and size, and deletes the slot textures, but keeps the
    // GL context.
    EXPECT_EQ(device->Release(), 0);
    EXPECT_EQ(device->window, nullptr);
    EXPECT_EQ(device->width, 0);
    EXPECT_EQ(device->slots[3].texture, 0u);
    EXPECT_EQ(device->slots[3].width, 0);
    EXPECT_EQ(device->context, context);

    // A window made later takes the same context, where the name is gone for good.
    ASSERT_TRUE(device->Create(nullptr, 64, 32, 0, 30, 0));
    EXPECT_EQ(device->context, context);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_DOUBLE_EQ(device->frame_interval, 1000.0 / 30);
}

TEST(DeviceCreate, ZeroSizeTakesTheWindowsOwnAndSamplesAreUsedOnce)
{
    setenv("TMPDIR", make_private_directory().c_str(), 1);
    use_own_display();
    GraphicsDevice device;
    // Width 0 takes the window's own width, while height 40 is kept. The 8 samples asked for are
    // reset to 0 once creation has used them.
    ASSERT_TRUE(device.Create(nullptr, 0, 40, 0, 0, 8));
    int width = 0, height = 0;
    platform_window_size(device.window, &width, &height);
    EXPECT_GT(device.width, 0);
    EXPECT_EQ(device.width, width);
    EXPECT_EQ(device.height, 40);
    EXPECT_EQ(device.multisample_samples, 0);
    // Eight samples, or the most the driver gives below that, or none.
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_GE(samples, 0);
    EXPECT_LE(samples, 8);
}

TEST_F(DeviceTest, FullScreenNeedsADisplayModeOfTheWindowsSize)
{
    // No display mode is 211 × 157, so the change fails and logs "No Fullscreen Mode available".
    // The device width still becomes 211.
    EXPECT_FALSE(device->ChangeMode(211, 157, 0, true));
    EXPECT_FALSE(device->IsFullscreen());
    EXPECT_NE(read_file(temp_dir + "ErrorLog.txt").find("No Fullscreen Mode available\r\n"), std::string::npos);
    EXPECT_EQ(device->width, 211);

    // The display's own size is always a mode of it.
    EXPECT_TRUE(device->ChangeMode(engine.desktop_width, engine.desktop_height, 0, true));
    EXPECT_TRUE(device->IsFullscreen());
    // SetWindowed returns from full screen and reports success.
    EXPECT_TRUE(device->SetWindowed());
    EXPECT_FALSE(device->IsFullscreen());
}

}  // namespace
