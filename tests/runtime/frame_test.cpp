// Frame pacing against a clock the test moves, and whole programs on a display of their own:
// the ways out (Esc, Alt+F4, the close box) and the pause on focus loss.
#include "runtime/frame.h"
#include "support/child_process.h"
#include "support/private_display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The expected values trace a rule with frame_time 1000 and interval 20. A frame that is up to one
// interval late (now up to 1020) is due at 1020. One that is up to two intervals late (now up to
// 1040) is due at 1040, catching up one interval. Anything later starts again from the present:
// late 40.5 gives 1040.5 + 20 = 1060.5.
TEST(Pacing, NextFrameTimeCatchesUpOneIntervalAtMostThenResynchronises)
{
    const double frame_time = 1000;
    const double interval = 20;
    struct Case {
        double late;
        double next;
    };
    // The boundaries are inclusive: late 20 still gives 1020 and late 40 still gives 1040, while
    // 20.5 and 40.5 move to the next rule.
    for (Case c : {Case{-3, 1020}, Case{0, 1020}, Case{5, 1020}, Case{20, 1020}, Case{20.5, 1040}, Case{40, 1040},
                   Case{40.5, 1060.5}, Case{100, 1120}}) {
        EXPECT_DOUBLE_EQ(next_frame_time_after(frame_time, interval, frame_time + c.late), c.next) << "late " << c.late;
    }
}

// A clock that moves only when the loop sleeps or pumps.
struct FakeClock {
    // Starts at 0 ms, so wait(20) means the frame is due 20 ms from now.
    double now = 0;
    // Each pump advances the clock, so the pumping phase always ends after a bounded number of
    // calls.
    double pump_cost = 0.25;
    // Records every requested sleep in whole milliseconds, in call order, so tests can check the
    // truncation.
    std::vector<int> sleeps;
    int pumps = 0;

    // Feeds wait_for_frame_time the three callbacks it needs: one to read the clock, one to sleep
    // and one to pump. It returns whatever that function returns, which the tests treat as the
    // time the wait ended.
    double wait(double frame_time)
    {
        return wait_for_frame_time(
            frame_time, [this] { return now; },
            [this](int ms) {
                sleeps.push_back(ms);
                now += ms;
            },
            [this] {
                ++pumps;
                now += pump_cost;
            });
    }
};

// With 19.75 ms left the loop sleeps 16 ms, keeping some margin. It then pumps in 0.25 ms steps
// from 16.25 until less than 1 ms remains, which takes about 11 pumps and ends between 19 and
// 19.25.
TEST(Pacing, SleepsWhileMoreThanSevenMillisecondsRemainThenPumpsUntilOneIsLeft)
{
    FakeClock clock;
    double ended = clock.wait(20);
    // 20 - 0.25 remain after the first pump: sleep 16 (truncated), then pump through the rest.
    ASSERT_EQ(clock.sleeps, std::vector<int>{16});
    EXPECT_GE(ended, 19.0);
    EXPECT_LE(ended, 19.25);
    EXPECT_GT(clock.pumps, 4);

    // With 99.75 ms left after the first pump, the single sleep is 96 ms.
    FakeClock long_wait;
    long_wait.wait(100);
    EXPECT_EQ(long_wait.sleeps, std::vector<int>{96});

    // Already 30 ms past the frame time, the loop neither sleeps nor pumps again. The one pump it
    // always makes leaves the clock at 50.25.
    FakeClock late;
    late.now = 50;
    EXPECT_DOUBLE_EQ(late.wait(20), 50.25);
    EXPECT_TRUE(late.sleeps.empty());
    EXPECT_EQ(late.pumps, 1);
}

// Each test runs the presenting program as a child process on a private Xvfb display. The test is
// skipped when that display has no name.
class OwnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (display.name().empty()) GTEST_SKIP() << "Xvfb did not start";
    }

    // The caller's environment entries are kept, but these three keys are always overwritten.
    ChildResult run(const std::string& mode, std::map<std::string, std::string> environment = {})
    {
        environment["PRESENT_MODE"] = mode;
        environment["DISPLAY"] = display.name();
        environment["MARLUNE_NO_MESSAGE_BOX"] = "1";
        return run_child(test_program_path("presenting"), environment, 30);
    }

    // The child writes ErrorLog.txt into its own temporary directory.
    static std::string log_of(const ChildResult& result) { return read_file(result.temp_dir + "ErrorLog.txt"); }

    // A clean end means the exit code is 0 and the child never reached "still running", which it
    // prints only if nothing ended it during its 500 frames. The quit routine must also have been
    // offered, and the three shutdown lines must follow one another in the log.
    static void expect_clean_end(const ChildResult& result)
    {
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.output.find("still running"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("MRL_ON_QUIT offered"), std::string::npos);
        std::string log = log_of(result);
        EXPECT_NE(log.find("Init Finalized\r\nShut down MRL\r\nmrl is shut down\r\n"), std::string::npos) << log;
    }

    PrivateDisplay display;
};

// The child holds Escape down with keydown and then presents frames until the program ends.
TEST_F(OwnDisplay, EscapeEndsTheProgram)
{
    expect_clean_end(run("escape"));
}

// A tap (press and release in one event batch, as a quick key press often arrives) still counts:
// Esc ends the program, and key_down reports the tapped key exactly once.
TEST_F(OwnDisplay, ATapOfEscapeEndsTheProgram)
{
    expect_clean_end(run("escape_tap"));
}

// Over 20 frames, key_down(48) must be nonzero for exactly one frame after the tap.
TEST_F(OwnDisplay, ATappedKeyIsReportedOnce)
{
    ChildResult result = run("tap");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("tap of b seen 1 times\n"), std::string::npos) << result.output;
}

// The same for a mouse button: a click between two frames is down for the one frame after it.
TEST_F(OwnDisplay, AClickIsReportedOnce)
{
    // Over 20 frames, mouse_axis(3) must be nonzero for exactly one frame after the click.
    ChildResult result = run("click");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("click seen 1 times\n"), std::string::npos) << result.output;
}

// While the escape check is off, Escape held for 20 frames leaves the program running, and only
// Alt+F4 ends it.
TEST_F(OwnDisplay, AltF4EndsTheProgramWhenTheEscapeCheckIsOff)
{
    ChildResult result = run("alt_f4");
    EXPECT_NE(result.output.find("escape ends program 0\n"), std::string::npos);
    EXPECT_NE(result.output.find("escape ignored"), std::string::npos);
    expect_clean_end(result);
}

// The close request is posted straight to the window rather than typed through xdotool.
TEST_F(OwnDisplay, ClosingTheWindowEndsTheProgram)
{
    expect_clean_end(run("close"));
}

// The child posts focus_lost twice, yet exactly one MRL_ON_PAUSE and one MRL_ON_RESUME may appear.
// The pause adds " <pause>" to the title, and the pause loop has to run before the resume and
// before focus returns.
TEST_F(OwnDisplay, FocusLossPausesOnceAndFocusReturnResumes)
{
    ChildResult result = run("focus");
    EXPECT_EQ(result.exit_code, 0);
    const std::string& out = result.output;
    size_t lost = out.find("lost: title [presenting <pause>] paused 1\n");
    size_t loop = out.find("pause loop in showscreen\n");
    size_t resumed = out.find("MRL_ON_RESUME\n");
    size_t ended = out.find("pause ended\n");
    size_t gained = out.find("gained: title [presenting] paused 0\n");
    ASSERT_NE(lost, std::string::npos) << out;
    ASSERT_NE(gained, std::string::npos) << out;
    EXPECT_LT(lost, loop);
    EXPECT_LT(loop, resumed);
    EXPECT_LT(resumed, ended);
    EXPECT_LT(ended, gained);
    size_t first_pause = out.find("MRL_ON_PAUSE\n");
    EXPECT_LT(first_pause, lost);
    EXPECT_EQ(out.find("MRL_ON_PAUSE\n", first_pause + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("MRL_ON_RESUME\n", resumed + 1), std::string::npos) << out;
    EXPECT_NE(out.find("window messages seen yes"), std::string::npos);
}

// The pair of set_paused(1) calls and the pair of set_paused(0) calls should give one pause and
// one resume, and the focus loss then gives a second pause.
TEST_F(OwnDisplay, ProgramPausesOnceAndADebuggerBreakActivatesTheWindow)
{
    std::string channel = make_private_directory() + "debugger.txt";
    ChildResult result = run("program_pause", {{"MARLUNE_DEBUG_CHANNEL", channel}});
    EXPECT_EQ(result.exit_code, 0);
    const std::string& out = result.output;
    size_t lost = out.find("lost: title [presenting <pause>] paused 1\n");
    ASSERT_NE(lost, std::string::npos) << out;
    // The last PAUSE, RESUME, PAUSE run before "lost" must begin at the first MRL_ON_PAUSE, so no
    // other pause comes before it.
    EXPECT_EQ(out.rfind("MRL_ON_PAUSE\nMRL_ON_RESUME\nMRL_ON_PAUSE\n", lost), out.find("MRL_ON_PAUSE\n")) << out;
    // After the break the window is activated and the pause ends, but the title still carries "
    // <pause>".
    EXPECT_NE(out.find("activate\nok\nafter break: title [presenting <pause>] paused 0\n", lost), std::string::npos)
        << out;
    EXPECT_EQ(out.find("pause loop in showscreen"), std::string::npos);
    // debug_break(5) writes "BP5" to the channel.
    EXPECT_EQ(read_file(channel), "BP5\n");
}

TEST_F(OwnDisplay, WaitingCommandsReturnOnAKeyAndOnAClick)
{
    ChildResult result = run("wait");
    EXPECT_EQ(result.exit_code, 0);
    // The mouse button is already released by the time wait_for_mouse_click returns, so
    // any_mouse_button reports 0.
    EXPECT_NE(result.output.find("key arrived\nclick arrived, button down 0\n"), std::string::npos) << result.output;
}

TEST_F(OwnDisplay, PointerPositionIsAbsoluteWhenShownAndRelativeWhenHidden)
{
    // The 160 x 120 window is centred on the 640 x 480 display, its client area at (240, 180).
    ChildResult result = run("pointer");
    EXPECT_EQ(result.exit_code, 0);
    // (250, 200) minus the client origin (240, 180) gives (10, 20). Once the pointer is hidden,
    // the relative move of 10,-5 is reported as motion, and the position becomes 20,15.
    EXPECT_NE(result.output.find("pointer at 10,20\nmoved 10,-5\npointer at 20,15\n"), std::string::npos)
        << result.output;
}

TEST_F(OwnDisplay, TheExclusiveMouseReportsTheWheelOncePerFrame)
{
    ChildResult result = run("wheel", {{"PRESENT_MOUSE_HIDDEN", "1"}});
    EXPECT_EQ(result.exit_code, 0);
    // Reading axis 2 twice in one frame gives 1 both times. The two down clicks in one frame give
    // -1, not -2.
    EXPECT_NE(result.output.find("wheel 1 1 -1, exclusive 1\n"), std::string::npos) << result.output;
}

TEST_F(OwnDisplay, ScreenModeResizesTheWindowAndItsViewport)
{
    ChildResult result = run("screen_mode");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.output.find("window 200x100, settings 200x100, viewport 200x100\n"), std::string::npos)
        << result.output;
}

// A second instance titled "stealer" runs in steal mode and takes the focus, while a background
// xdotool gives it back. The test expects one pause, followed by a resume and an unmarked title.
TEST_F(OwnDisplay, AnotherWindowTakingTheFocusPausesUntilItComesBack)
{
    ChildResult result = run("real_focus");
    EXPECT_EQ(result.exit_code, 0);
    const std::string& out = result.output;
    size_t paused = out.find("MRL_ON_PAUSE\n");
    size_t resumed = out.find("MRL_ON_RESUME\n");
    ASSERT_NE(paused, std::string::npos) << out;
    EXPECT_LT(paused, resumed);
    EXPECT_EQ(out.find("MRL_ON_PAUSE\n", paused + 1), std::string::npos) << out;
    EXPECT_NE(out.find("after: title [presenting] paused 0\n", resumed), std::string::npos) << out;
}

// In debug mode, the same focus loss leaves the title unchanged and the program unpaused.
TEST_F(OwnDisplay, DebugModeNeitherPausesNorRetitles)
{
    ChildResult result = run("focus", {{"PRESENT_DEBUG", "1"}});
    EXPECT_NE(result.output.find("lost: title [presenting] paused 0\n"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("MRL_ON_PAUSE"), std::string::npos);
    EXPECT_EQ(result.output.find("pause loop in showscreen"), std::string::npos);
}

}  // namespace
