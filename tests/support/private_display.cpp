/*
 * Starts Xvfb with -displayfd, so the server picks a free display itself and writes its number to
 * a pipe once it accepts clients. The constructor reads digits until a newline, end of file, or 10
 * s without data. The destructor terminates and reaps the server.
 */
#include "support/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

PrivateDisplay::PrivateDisplay(const std::string& screen)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return;
    // The server writes the display number it picked to this descriptor once it accepts clients.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 3 in the child is the pipe's write end, matching "-displayfd 3". dup2 clears
    // close-on-exec on the copy, so it survives exec.
    posix_spawn_file_actions_adddup2(&actions, channel[1], 3);
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) posix_spawn_file_actions_adddup2(&actions, devnull, STDERR_FILENO);
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) server_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (devnull >= 0) close(devnull);
    close(channel[1]);
    std::string number;
    struct pollfd wait = {channel[0], POLLIN, 0};
    while (server_ > 0 && poll(&wait, 1, 10000) > 0) {
        char c;
        if (read(channel[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(channel[0]);
    // If no number arrived, the name stays empty, but a started server is still stopped by the
    // destructor.
    if (!number.empty()) display_ = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
}
