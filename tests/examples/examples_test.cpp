// The example programs run the way a player runs them: each on a display of its own, driven by
// real key presses and mouse moves from xdotool, ended with Esc.
#include "support/child_process.h"
#include "support/private_display.h"
#include "demo/screen_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Generous limits: the tests share a busy machine and draw with a software renderer.
constexpr auto start_limit = 120s;

std::string example_path(const std::string& name)
{
    return std::string(MARLUNE_BINARY_DIR) + "/examples/example_" + name;
}

// One example program on a display of its own.
class ExampleRun {
public:
    ExampleRun() : temp_(make_private_directory()) {}
    ~ExampleRun() { kill_child(pid_); }
    ExampleRun(const ExampleRun&) = delete;
    ExampleRun& operator=(const ExampleRun&) = delete;

    bool display_up() const { return !display_.name().empty() && !temp_.empty(); }
    const std::string& display_name() const { return display_.name(); }
    const std::string& temp() const { return temp_; }

    // Starts the example and waits until its window is shown, the title naming it.
    bool start(const std::string& name, const std::string& title, std::vector<std::string> arguments = {},
               const std::map<std::string, std::string>& variables = {})
    {
        std::map<std::string, std::string> all = {{"DISPLAY", display_.name()},
                                                  {"TMPDIR", temp_},
                                                  {"LIBGL_ALWAYS_SOFTWARE", "1"},
                                                  {"MARLUNE_NO_MESSAGE_BOX", "1"}};
        all.insert(variables.begin(), variables.end());
        environment_ = child_environment(all);
        arguments.insert(arguments.begin(), example_path(name));
        pid_ = start_child(arguments, environment_, temp_ + "output.txt");
        title_ = "^" + title + "$";
        return pid_ > 0 && xdotool({"search", "--sync", "--onlyvisible", "--name", title_});
    }

    // Runs xdotool on the example's display and waits for it; "%1" in the arguments is the
    // example's window when they start with the search.
    bool xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        pid_t pid = start_child(arguments, environment_, temp_ + "xdotool.txt");
        int code = wait_for_exit(pid, start_limit);
        kill_child(pid);
        return code == 0;
    }
    // The same for actions on the example's window: xdotool search ... then the arguments.
    bool on_window(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"search", "--sync", "--onlyvisible", "--name", title_});
        return xdotool(arguments);
    }
    // A key held long enough for a frame's keyboard poll to see it.
    bool press(const std::string& key) { return xdotool({"keydown", key, "sleep", "0.2", "keyup", key}); }
    // Keys (xdotool's names) one after the other, each held and let go the same way.
    bool type(const std::vector<std::string>& keys)
    {
        std::vector<std::string> arguments;
        for (const std::string& key : keys)
            arguments.insert(arguments.end(), {"keydown", key, "sleep", "0.15", "keyup", key, "sleep", "0.1"});
        return xdotool(arguments);
    }

    std::string output() const { return read_file(temp_ + "output.txt"); }
    // True once the output holds the text; false when the example ended or the time ran out first.
    bool wait_for_output(const std::string& text, std::chrono::seconds limit = 60s)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until || wait_for_exit(pid_, 0ms) != still_running) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    // The example's output from the text to the end of that line ("" when it is not there).
    std::string line_after(const std::string& text) const
    {
        std::string all = output();
        size_t at = all.find(text);
        if (at == std::string::npos) return {};
        at += text.size();
        return all.substr(at, all.find('\n', at) - at);
    }

    // Presses Esc and gives the exit code (-1: killed or crashed, still_running: did not end).
    int end_with_escape()
    {
        if (!press("Escape")) return still_running;
        return wait_for_exit(pid_, 60s);
    }

private:
    PrivateDisplay display_{"800x600x24"};
    std::string temp_;
    std::string title_;
    std::vector<std::string> environment_;
    pid_t pid_ = -1;
};

// "N cells, cost C" from a path line's end.
struct PathLine {
    int cells = -1;
    double cost = -1;
};
PathLine parse_path_line(const std::string& rest)
{
    PathLine line;
    if (std::sscanf(rest.c_str(), "%d cells, cost %lf", &line.cells, &line.cost) != 2) return {};
    return line;
}

TEST(Examples, PathFindingFollowsTheMouseTheWeightKeysAndAClickedTarget)
{
    ExampleRun run;
    if (!run.display_up()) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(run.start("path_finding", "Path finding")) << run.output();
    // Cells are 20 pixels: (50, 50) is the cell (2, 2); the target starts at (27, 19).
    ASSERT_TRUE(run.on_window({"mousemove", "--window", "%1", "50", "50"}));
    const std::string from = "path from 2,2 to 27,19 weight ";
    ASSERT_TRUE(run.wait_for_output(from + "0.5: ")) << run.output();
    ASSERT_TRUE(run.press("1"));
    ASSERT_TRUE(run.wait_for_output(from + "0: ")) << run.output();
    ASSERT_TRUE(run.press("3"));
    ASSERT_TRUE(run.wait_for_output(from + "1: ")) << run.output();
    PathLine a_star = parse_path_line(run.line_after(from + "0.5: "));
    PathLine cheapest = parse_path_line(run.line_after(from + "0: "));
    PathLine greedy = parse_path_line(run.line_after(from + "1: "));
    for (const PathLine& line : {a_star, cheapest, greedy}) {
        // Four-way steps: at least the Manhattan distance, and the start cell counts too.
        EXPECT_GE(line.cells, 25 + 17 + 1) << run.output();
        EXPECT_GT(line.cost, 0) << run.output();
    }
    EXPECT_LE(cheapest.cost, a_star.cost) << run.output();
    EXPECT_LE(cheapest.cost, greedy.cost) << run.output();

    // A click puts the target under the mouse; moving away finds the way back to it.
    ASSERT_TRUE(run.on_window({"mousemove", "--window", "%1", "110", "410", "mousedown", "1", "sleep", "0.2", "mouseup", "1"}));
    ASSERT_TRUE(run.wait_for_output("to 5,20 weight 1: ")) << run.output();
    ASSERT_TRUE(run.on_window({"mousemove", "--window", "%1", "50", "50"}));
    ASSERT_TRUE(run.wait_for_output("path from 2,2 to 5,20 weight 1: ")) << run.output();
    EXPECT_GE(parse_path_line(run.line_after("path from 2,2 to 5,20 weight 1: ")).cells, 3 + 18 + 1);

    EXPECT_EQ(run.end_with_escape(), 0) << run.output();
}

TEST(Examples, GameCatchesTheFirstCoinWithItsSoundOverTheMusic)
{
    ExampleRun run;
    if (!run.display_up()) GTEST_SKIP() << "Xvfb did not start";
    // SDL's disk driver writes what the mixer plays into a file.
    const std::string audio = run.temp() + "audio.raw";
    ASSERT_TRUE(run.start("game", "Coin catcher", {}, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", audio}}))
        << run.output();
    // The first coin falls straight at the ship; catching it needs the frames' pixel collision.
    EXPECT_TRUE(run.wait_for_output("coin, score 1\n")) << run.output();
    EXPECT_EQ(run.end_with_escape(), 0) << run.output();
    EXPECT_EQ(run.output().find("cannot load"), std::string::npos) << run.output();
    // 16-bit stereo at 44.1 kHz: more than a second of it, and not silence.
    std::string samples = read_file(audio);
    EXPECT_GT(samples.size(), 44100u * 4) << "too little sound was played";
    EXPECT_NE(samples.find_first_not_of('\0'), std::string::npos) << "only silence was played";
}

// Lit pixels of the viewer's window between its two text lines.
long object_pixels(ScreenWatch& screen)
{
    ScreenLook look;
    return screen.look(800, 560, 20, 20, look) ? look.view_pixels : -1;
}

TEST(Examples, ViewerShowsItsOwnObjectTurnsWithTheMouseAndTakesTheLightAndFogKeys)
{
    ExampleRun run;
    if (!run.display_up()) GTEST_SKIP() << "Xvfb did not start";
    ScreenWatch screen(run.display_name());
    ASSERT_TRUE(screen.connected());
    ASSERT_TRUE(run.start("viewer", "Object viewer")) << run.output();
    EXPECT_TRUE(run.wait_for_output("loaded torus.dda: 576 triangles, 9 frames\n")) << run.output();
    ASSERT_TRUE(run.press("l"));
    EXPECT_TRUE(run.wait_for_output("lights: headlight\n")) << run.output();
    ASSERT_TRUE(run.press("f"));
    EXPECT_TRUE(run.wait_for_output("fog on\n")) << run.output();
    ASSERT_TRUE(run.press("f"));
    EXPECT_TRUE(run.wait_for_output("fog off\n")) << run.output();

    // With the animation stopped the picture stands still, until a drag down tips the ring's top
    // toward the camera (half a degree a pixel) and it covers more of the window.
    ASSERT_TRUE(run.press("space"));
    std::this_thread::sleep_for(500ms);
    long still = object_pixels(screen);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(object_pixels(screen), still);
    ASSERT_TRUE(run.on_window({"mousemove", "--window", "%1", "400", "200", "sleep", "0.3", "mousedown", "1", "sleep", "0.2",
                               "mousemove", "--window", "%1", "400", "400", "sleep", "0.2", "mouseup", "1"}));
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(object_pixels(screen), still * 6 / 5) << still;
    EXPECT_EQ(run.end_with_escape(), 0) << run.output();
}

TEST(Examples, ViewerShowsTheObjectNamedOnItsCommandLine)
{
    ExampleRun run;
    if (!run.display_up()) GTEST_SKIP() << "Xvfb did not start";
    // One of the demo's objects: 60 quads over 21 frames.
    const std::string file = std::string(MARLUNE_BINARY_DIR) + "/demo/media/Particles/Particle_07.dda";
    ASSERT_TRUE(run.start("viewer", "Object viewer", {file})) << run.output();
    EXPECT_TRUE(run.wait_for_output("loaded " + file + ": 120 triangles, 21 frames\n")) << run.output();
    EXPECT_EQ(run.end_with_escape(), 0) << run.output();
}

// A port nobody listens on now (the system's choice for a socket bound to port 0).
int free_port()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bool ok = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (s >= 0) close(s);
    return ok ? ntohs(address.sin_port) : -1;
}

TEST(Examples, ChatCarriesTypedLinesBothWaysBetweenAHostAndAGuest)
{
    ExampleRun host, guest;
    if (!host.display_up() || !guest.display_up()) GTEST_SKIP() << "Xvfb did not start";
    const int port = free_port();
    ASSERT_GT(port, 0);
    ASSERT_TRUE(host.start("chat", "Chat", {"host", std::to_string(port), "Ann"})) << host.output();
    ASSERT_TRUE(host.wait_for_output("hosting on port " + std::to_string(port) + " as Ann\n")) << host.output();
    ASSERT_TRUE(guest.start("chat", "Chat", {"join", "127.0.0.1", std::to_string(port), "Bob"})) << guest.output();
    ASSERT_TRUE(guest.wait_for_output("joined 127.0.0.1 as Bob\n")) << guest.output();
    EXPECT_TRUE(host.wait_for_output("players: Ann Bob\n")) << host.output();

    // The first key opens the line, the others fill it, Enter sends it.
    ASSERT_TRUE(guest.type({"h", "e", "l", "l", "o", "space", "a", "n", "n", "Return"}));
    EXPECT_TRUE(guest.wait_for_output("Bob: hello ann\n")) << guest.output();
    EXPECT_TRUE(host.wait_for_output("Bob: hello ann\n")) << host.output();
    // Enter on its own opens an empty line.
    ASSERT_TRUE(host.type({"Return", "h", "i", "Return"}));
    EXPECT_TRUE(guest.wait_for_output("Ann: hi\n")) << guest.output();

    EXPECT_EQ(guest.end_with_escape(), 0) << guest.output();
    EXPECT_TRUE(host.wait_for_output("players: Ann\n")) << host.output();
    EXPECT_EQ(host.end_with_escape(), 0) << host.output();
}

}  // namespace
