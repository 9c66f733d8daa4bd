// The demonstration seen from outside: its executable alone in a folder, on a display of its own,
// watched through screenshots of that display and ended with a real Esc key press.
#include "support/child_process.h"
#include "support/private_display.h"
#include "screen_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int screen_width = 800;
constexpr int screen_height = 600;
// The text line sits in the top rows; the galaxy never reaches them, and fills the rows below.
constexpr int text_rows = 20;
constexpr int view_top = 120;

class DemoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (display_server.name().empty()) GTEST_SKIP() << "Xvfb did not start";
        folder = make_private_directory();
        temp = make_private_directory();
        ASSERT_FALSE(folder.empty());
        ASSERT_FALSE(temp.empty());
        std::filesystem::copy_file(std::string(MARLUNE_BINARY_DIR) + "/demo/marlune_demo", folder + "marlune_demo");
        environment = child_environment({{"DISPLAY", display_server.name()},
                                         {"TMPDIR", temp},
                                         {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                         {"MARLUNE_NO_MESSAGE_BOX", "1"}});
        screen = std::make_unique<ScreenWatch>(display_server.name());
        ASSERT_TRUE(screen->connected());
    }

    void TearDown() override
    {
        kill_child(demo);
        // The copy of the demo is as large as its media; the error log in temp stays for a look.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    void xdotool(const char* action, const char* key)
    {
        pid_t pid = start_child({"xdotool", action, key}, environment, temp + "xdotool.txt");
        ASSERT_GT(pid, 0) << "xdotool did not start";
        EXPECT_EQ(wait_for_exit(pid, 30s), 0) << "xdotool " << action << " " << key;
        kill_child(pid);
    }

    PrivateDisplay display_server{"800x600x24"};
    std::unique_ptr<ScreenWatch> screen;
    std::string folder, temp;
    std::vector<std::string> environment;
    pid_t demo = -1;
};

TEST_F(DemoRun, LoadsThenDrawsParticlesUnderTheFpsLineAndEndsOnEscape)
{
    demo = start_child({folder + "marlune_demo"}, environment, temp + "output.txt");
    ASSERT_GT(demo, 0);

    // Generous limits: under a loaded machine's software renderer loading takes seconds.
    auto until = Clock::now() + 180s;
    while (!screen->window_shown("ExportedRes") && Clock::now() < until && wait_for_exit(demo, 0s) == still_running)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(screen->window_shown("ExportedRes")) << read_file(temp + "output.txt");

    // While loading, the long loading line is all there is; then the particles and the shorter
    // frames-per-second line take over.
    int loading_right = -1, running_right = -1;
    int running_looks = 0;
    while (running_looks < 5 && Clock::now() < until) {
        ASSERT_EQ(wait_for_exit(demo, 0s), still_running) << "the demo ended by itself: " << read_file(temp + "output.txt");
        ScreenLook look;
        ASSERT_TRUE(screen->look(screen_width, screen_height, text_rows, view_top, look));
        if (look.view_pixels < 1000 && running_looks == 0) {
            loading_right = std::max(loading_right, look.text_right);
        } else if (look.view_pixels > screen_width * (screen_height - view_top) / 20) {
            running_right = std::max(running_right, look.text_right);
            ++running_looks;
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(running_looks, 5) << "no particles appeared";
    EXPECT_GT(loading_right, 100) << "the loading line was not seen";
    EXPECT_GT(running_right, 20) << "no frames-per-second line over the particles";
    // 57 characters of the loading line against at most 29 of the frames-per-second line.
    EXPECT_GT(loading_right, running_right * 3 / 2) << loading_right << " against " << running_right;

    xdotool("keydown", "Escape");
    int code = wait_for_exit(demo, 60s);
    xdotool("keyup", "Escape");
    EXPECT_EQ(code, 0) << read_file(temp + "output.txt");
    std::string log = read_file(temp + "ErrorLog.txt");
    EXPECT_NE(log.find("Init GFX\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Init Finalized\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Shut down MRL\r\nmrl is shut down\r\n"), std::string::npos) << log;
}

}  // namespace
