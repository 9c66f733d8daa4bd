// An X server of a test's own, so that focus and key presses of one test never reach another
// test's window.
#pragma once

#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    // screen: the Xvfb screen as width x height x depth.
    explicit PrivateDisplay(const std::string& screen = "640x480x24");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return display_; }

private:
    pid_t server_ = -1;
    std::string display_;
};
