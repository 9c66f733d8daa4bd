/*
 * Connects to one X display by name and inspects it from outside, through the single connection
 * opened in the constructor and closed in the destructor. window_shown walks the root window's
 * direct children for a viewable window whose name equals the title. look grabs the top-left
 * region of the root window once and reduces it to a ScreenLook. colour_at grabs a single pixel.
 * Each method returns false when the connection failed, and both pixel readers scale channels
 * through the same mask-shifting helper, so they work whatever the visual's bit layout.
 */
#include "screen_watch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Turns the untyped pointer kept in the header back into Xlib's Display; a null pointer stays
// null, and every caller checks for that.
Display* as_display(void* display)
{
    return static_cast<Display*>(display);
}

// One channel of an image pixel scaled to 0..255.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    unsigned long value = pixel & mask;
    unsigned long full = mask;
    // Shifts mask and value right together until the mask's lowest bit is set, then scales the
    // field to 0..255. For example, the 5-bit mask 0xF800 with the field at 31 gives 31 * 255 / 31
    // = 255. An all-zero mask yields 0 instead of dividing by zero.
    while (full && !(full & 1)) {
        full >>= 1;
        value >>= 1;
    }
    return full ? static_cast<unsigned>(value * 255 / full) : 0;
}

// Any channel above a dim grey counts: the particles' soft rims are dark, the background black.
bool lit(unsigned long pixel, const XImage* image)
{
    // A single channel above 40 on the 0..255 scale is enough, so a pure red or pure blue pixel
    // counts as lit.
    for (unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask}) {
        if (channel(pixel, mask) > 40) return true;
    }
    return false;
}

}  // namespace

// XOpenDisplay gives null when the display cannot be opened; connected() reports that case.
ScreenWatch::ScreenWatch(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {}

ScreenWatch::~ScreenWatch()
{
    if (display_) XCloseDisplay(as_display(display_));
}

bool ScreenWatch::window_shown(const std::string& title)
{
    Display* display = as_display(display_);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    // Only the root's direct children are examined; a missing connection or a failed query reads
    // as not shown.
    if (!display || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        // Unnamed windows are skipped. The title must equal the whole name, and the window must be
        // mapped and viewable, so a window with the right title that is not yet mapped still reads
        // as not shown.
        if (XFetchName(display, children[i], &name) && name) {
            found = title == name && XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable;
            XFree(name);
        }
    }
    // The child list, like each fetched name, is Xlib memory and is released with XFree.
    if (children) XFree(children);
    return found;
}

bool ScreenWatch::look(int width, int height, int text_rows, int view_top, ScreenLook& look)
{
    Display* display = as_display(display_);
    if (!display) return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    // Resets the result, so values from an earlier look never carry over.
    look = ScreenLook{};
    // Each text row is scanned leftward from the right edge, but only down to the best column
    // found so far. text_right therefore ends as the rightmost lit column over all rows, and later
    // rows stop early.
    for (int y = 0; y < text_rows; ++y)
        for (int x = width - 1; x > look.text_right; --x)
            if (lit(XGetPixel(image, x, y), image)) {
                look.text_right = x;
                break;
            }
    // Counts every lit pixel from view_top down to height; each bool adds 0 or 1.
    for (int y = view_top; y < height; ++y)
        for (int x = 0; x < width; ++x) look.view_pixels += lit(XGetPixel(image, x, y), image);
    XDestroyImage(image);
    return true;
}

bool ScreenWatch::colour_at(int x, int y, unsigned& rgb)
{
    Display* display = as_display(display_);
    if (!display) return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    unsigned long pixel = XGetPixel(image, 0, 0);
    // Packs the scaled channels as 0xRRGGBB. For example, red 255, green 128 and blue 0 give
    // 0xFF8000.
    rgb = channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return true;
}
