// Keys by scan code, typed characters from real key presses, the mouse clamp and joysticks.
#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "media/input_devices.h"
#include "support/child_process.h"
#include "support/private_display.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// The numbers follow PC scan codes, and keypad enter's 156 is return's 28 plus 128.
TEST(Keys, ScanCodeTableNumbersTheKeysAsPcScanCodes)
{
    struct Case {
        SDL_Scancode scancode;
        int key;
    };
    for (Case c : {Case{SDL_SCANCODE_ESCAPE, 1}, Case{SDL_SCANCODE_1, 2}, Case{SDL_SCANCODE_0, 11},
                   Case{SDL_SCANCODE_BACKSPACE, 14}, Case{SDL_SCANCODE_Q, 16}, Case{SDL_SCANCODE_RETURN, 28},
                   Case{SDL_SCANCODE_A, 30}, Case{SDL_SCANCODE_Z, 44}, Case{SDL_SCANCODE_LSHIFT, 42},
                   Case{SDL_SCANCODE_RSHIFT, 54}, Case{SDL_SCANCODE_LALT, 56}, Case{SDL_SCANCODE_SPACE, 57},
                   Case{SDL_SCANCODE_F4, 62}, Case{SDL_SCANCODE_F11, 87}, Case{SDL_SCANCODE_KP_ENTER, 156},
                   Case{SDL_SCANCODE_RCTRL, 157}, Case{SDL_SCANCODE_RALT, 184}, Case{SDL_SCANCODE_UP, 200},
                   Case{SDL_SCANCODE_LEFT, 203}, Case{SDL_SCANCODE_RIGHT, 205}, Case{SDL_SCANCODE_DOWN, 208},
                   Case{SDL_SCANCODE_DELETE, 211}, Case{SDL_SCANCODE_APPLICATION, 221}}) {
        EXPECT_EQ(platform_key_number(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
        // Each pair is checked both ways, so the table gives a one-to-one mapping on these keys.
        EXPECT_EQ(platform_scancode_for_key(c.key), c.scancode) << c.key;
    }
    // Both lookups return 0 for an entry that has no mapping, in either direction.
    EXPECT_EQ(platform_key_number(SDL_SCANCODE_AC_BOOKMARKS), 0);
    EXPECT_EQ(platform_scancode_for_key(129), 0);
}

TEST(Keys, RealKeyPressesGiveTheCharacterOnceWhileHeldAndUpperCaseWithShift)
{
    PrivateDisplay display;
    // The key presses need an X server, so the test runs the presenting program as a child on a
    // private Xvfb display.
    if (display.name().empty()) GTEST_SKIP() << "Xvfb did not start";
    ChildResult result = run_child(test_program_path("presenting"),
                                   {{"PRESENT_MODE", "keys"}, {"DISPLAY", display.name()}}, 30);
    EXPECT_EQ(result.exit_code, 0);
    // The lines must appear exactly as the child program prints them, key numbers included.
    EXPECT_NE(result.output.find("key 30 down 1, key 286 down 1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("held [a] released  shifted [A]\n"), std::string::npos) << result.output;
}

// A device and an input object in this process, with virtual joysticks the test moves.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own temporary directory, so files the device writes do not collide
        // between runs.
        setenv("TMPDIR", make_private_directory().c_str(), 1);
        // The window never has the focus here (other tests' windows take it on this display).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        device = new GraphicsDevice;
        ASSERT_TRUE(device->Create(nullptr, 100, 80, 0, 0, 0));
        engine.device = device;
        // Six axes, 32 buttons, one hat.
        virtual_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 1);
        ASSERT_GE(virtual_index, 0);
        input = new InputDevices;
        engine.input = input;
        input->InitInput(device->window, nullptr, false);
        // The test opens its own handle on the virtual joystick to set axes, buttons and the hat.
        joystick = SDL_JoystickOpen(virtual_index);
        ASSERT_NE(joystick, nullptr);
    }

    // Each step is guarded or null-tolerant because an assertion in SetUp can stop it halfway.
    // Clearing the engine pointers keeps later tests from reaching freed objects.
    void TearDown() override
    {
        if (joystick != nullptr) SDL_JoystickClose(joystick);
        if (input != nullptr) input->ShutdownInput();
        delete input;
        engine.input = nullptr;
        delete device;
        engine.device = nullptr;
    }

    GraphicsDevice* device = nullptr;
    InputDevices* input = nullptr;
    SDL_Joystick* joystick = nullptr;
    int virtual_index = -1;
};

TEST_F(InputTest, JoystickAxesHatAndButtonsReadAsTheProgramSeesThem)
{
    ASSERT_EQ(input->joystick_count, 1);
    const std::string& name = input->JoystickName(0);
    EXPECT_NE(name.find(", "), std::string::npos);
    EXPECT_EQ(input->JoystickName(1), "");
    EXPECT_EQ(input->JoystickName(-1), "");

    SDL_JoystickSetVirtualAxis(joystick, 0, 32767);
    SDL_JoystickSetVirtualAxis(joystick, 1, -32768);
    SDL_JoystickSetVirtualAxis(joystick, 2, 16384);
    SDL_JoystickSetVirtualButton(joystick, 1, 1);
    SDL_JoystickSetVirtualButton(joystick, 31, 1);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTDOWN);
    // Axes are divided by 32767, so 32767 reads 1.0. -32768 still reads exactly -1.0, so the
    // result is clamped.
    EXPECT_DOUBLE_EQ(input->JoystickAxis(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(input->JoystickAxis(0, 1), -1.0);
    EXPECT_NEAR(input->JoystickAxis(0, 2), 16384 / 32767.0, 1e-9);
    // Axis 6 is past the six axes and reads 0.
    EXPECT_DOUBLE_EQ(input->JoystickAxis(0, 6), 0.0);
    EXPECT_EQ(input->JoystickHatX(0), 1);
    // Right-down gives +1 on both hat axes, so the y axis counts downward as positive.
    EXPECT_EQ(input->JoystickHatY(0), 1);
    EXPECT_EQ(input->ReadJoystick(0).hats[0], 13500u);
    EXPECT_EQ(input->JoystickButton(0, 0), 0);
    EXPECT_NE(input->JoystickButton(0, 1), 0);
    EXPECT_NE(input->JoystickButton(0, 31), 0);
    // Buttons 0 to 31 exist; index 32 is out of range and reads 0.
    EXPECT_EQ(input->JoystickButton(0, 32), 0);
    int x, y, b0, b1;
    // The summary reports axes 0 and 1 as whole steps (1 and -1 here), with b0 and b1 following
    // buttons 0 and 1.
    input->JoystickSummary(&x, &y, &b0, &b1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(b0, 0);
    EXPECT_NE(b1, 0);

    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_CENTERED);
    EXPECT_EQ(input->JoystickHatX(0), 0);
    EXPECT_EQ(input->JoystickHatY(0), 0);
    // Without force feedback a rumble does nothing.
    input->Rumble(0, 100, 1, 1);
}

TEST_F(InputTest, AMissingJoystickReadsAllZeroSoItsHatPointsUp)
{
    JoystickState state = input->ReadJoystick(2);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.hats[0], 0u);
    EXPECT_EQ(input->JoystickHatX(2), 0);
    // A missing joystick's all-zero hat reads as up: x 0, y -1.
    EXPECT_EQ(input->JoystickHatY(2), -1);
    EXPECT_EQ(input->JoystickButton(5, 0), 0);
}

TEST_F(InputTest, MouseStateClampsThePositionToTheWindow)
{
    struct Case {
        int x, y, clamped_x, clamped_y;
    };
    // The window is 100 × 80, so positions are clamped to 0..99 and 0..79; (100,80) becomes
    // (99,79).
    for (Case c : {Case{-5, 10, 0, 10}, Case{100, 80, 99, 79}, Case{50, -1, 50, 0}, Case{99, 79, 99, 79}}) {
        // Movement is not stale, so the stored position is what the state reports.
        input->movement_stale = 0;
        input->mouse_x = c.x;
        input->mouse_y = c.y;
        int x, y, b1, b2;
        input->MouseState(&x, &y, &b1, &b2);
        EXPECT_EQ(x, c.clamped_x);
        EXPECT_EQ(y, c.clamped_y);
        // Clamping also overwrites the stored position, not only the reported one.
        EXPECT_EQ(input->mouse_x, c.clamped_x);
    }
}

TEST_F(InputTest, MovementIsSampledOncePerFrame)
{
    input->movement_stale = 0;
    input->cached_dx = 7;
    input->cached_dy = -3;
    input->cached_wheel = 1;
    // While movement is not stale, ReadMouse returns the cached deltas without sampling again.
    MouseReading reading = input->ReadMouse();
    EXPECT_EQ(reading.dx, 7);
    EXPECT_EQ(reading.dy, -3);
    EXPECT_EQ(reading.wheel, 1);
    EXPECT_EQ(input->MouseAxis(0), 7);
    // An axis index outside the known ones reads 0.
    EXPECT_EQ(input->MouseAxis(9), 0);

    input->movement_stale = 1;
    // A stale flag forces a fresh sample, which clears the flag and refreshes the cache.
    input->ReadMouse();
    EXPECT_EQ(input->movement_stale, 0);
    // Without the exclusive mouse the wheel is not read.
    EXPECT_EQ(input->cached_wheel, 0);
}

}  // namespace
