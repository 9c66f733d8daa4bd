// The demonstration seen from outside: its executable alone in a folder, on a display of its own,
// watched through screenshots of that display and ended with a real Esc key press.
#include "support/child_process.h"
#include "support/private_display.h"
#include "screen_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int screen_width = 800;
constexpr int screen_height = 600;
// The text line sits in the top rows; the galaxy never reaches them, and fills the rows below.
constexpr int text_rows = 20;
constexpr int view_top = 120;

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const std::string& output)
{
    std::vector<char*> argv, envp;
    std::vector<std::string> args = arguments, env = environment;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

constexpr int still_running = -2;

// Exit code of a child within the time (looked at least once), -1 when it did not exit normally.
// A child that ended is reaped and its pid set to -1, so nobody signals a reused pid later.
int wait_for_exit(pid_t& pid, std::chrono::seconds limit)
{
    auto until = Clock::now() + limit;
    for (;;) {
        int status = 0;
        if (pid <= 0) return -1;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (Clock::now() >= until) return still_running;
        std::this_thread::sleep_for(50ms);
    }
}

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
        std::string display_variable = "DISPLAY=" + display_server.name();
        for (char** entry = environ; *entry; ++entry) {
            std::string text = *entry;
            if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("TMPDIR=", 0) != 0) environment.push_back(text);
        }
        environment.insert(environment.end(), {display_variable, "TMPDIR=" + temp, "LIBGL_ALWAYS_SOFTWARE=1",
                                               "MARLUNE_NO_MESSAGE_BOX=1"});
        screen = std::make_unique<ScreenWatch>(display_server.name());
        ASSERT_TRUE(screen->connected());
    }

    void TearDown() override
    {
        if (wait_for_exit(demo, 0s) == still_running) {
            kill(demo, SIGKILL);
            waitpid(demo, nullptr, 0);
        }
        // The copy of the demo is as large as its media; the error log in temp stays for a look.
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    void xdotool(const char* action, const char* key)
    {
        pid_t pid = spawn({"xdotool", action, key}, environment, temp + "xdotool.txt");
        pid_t started = pid;
        ASSERT_GT(pid, 0) << "xdotool did not start";
        EXPECT_EQ(wait_for_exit(pid, 30s), 0) << "xdotool " << action << " " << key;
        if (pid > 0) {
            kill(started, SIGKILL);
            waitpid(started, nullptr, 0);
        }
    }

    PrivateDisplay display_server{"800x600x24"};
    std::unique_ptr<ScreenWatch> screen;
    std::string folder, temp;
    std::vector<std::string> environment;
    pid_t demo = -1;
};

TEST_F(DemoRun, LoadsThenDrawsParticlesUnderTheFpsLineAndEndsOnEscape)
{
    demo = spawn({folder + "marlune_demo"}, environment, temp + "output.txt");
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
