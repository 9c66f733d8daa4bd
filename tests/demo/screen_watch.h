// Watching an X display from outside a program: whether its window is up, and what the screen
// shows. Kept apart from the test so that the X headers' macros never meet GoogleTest's.
#pragma once

#include <string>

struct ScreenLook {
    int text_right = -1;     // rightmost lit pixel of the top rows, -1 when they are dark
    long view_pixels = 0;    // lit pixels from view_top down
};

class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display_name);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool connected() const { return display_ != nullptr; }
    // True once a viewable top-level window carries the title.
    bool window_shown(const std::string& title);
    // Reads the top-left width × height of the screen; false when it cannot be read.
    bool look(int width, int height, int text_rows, int view_top, ScreenLook& look);
    // The screen's colour at (x, y) as 0xRRGGBB; false when it cannot be read.
    bool colour_at(int x, int y, unsigned& rgb);

private:
    void* display_ = nullptr;
};
