// grab_screen: saves what an X display shows as a PNG.
//
//   grab_screen FILE.png
//
// Reads the root window of $DISPLAY, so it sees every window the way a user would, including a
// program's OpenGL output. The demo command and the demo's end-to-end test take their screenshots
// with it; nothing beyond the X library the window system already needs is required.
#include "gfx2d/image_png.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>

namespace {

// One channel of a pixel value scaled to 0..255, whatever the display's depth.
uint8_t channel(unsigned long value, unsigned long mask)
{
    if (!mask) return 0;
    while (!(mask & 1)) {
        mask >>= 1;
        value >>= 1;
    }
    return uint8_t((value & mask) * 255 / mask);
}

bool grab_root(ImageBuffer& image)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "grab_screen: cannot open the display\n");
        return false;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* shot = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                             ZPixmap);
    bool ok = shot && prepare_image(image, attributes.width, attributes.height);
    if (ok) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                unsigned long value = XGetPixel(shot, x, y);
                uint8_t* p = image.pixel(x, y);
                p[0] = channel(value, shot->red_mask);
                p[1] = channel(value, shot->green_mask);
                p[2] = channel(value, shot->blue_mask);
                p[3] = 255;
            }
    } else {
        std::fprintf(stderr, "grab_screen: cannot read the screen\n");
    }
    if (shot) XDestroyImage(shot);
    XCloseDisplay(display);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grab_screen FILE.png\n");
        return 2;
    }
    ImageBuffer image;
    std::vector<uint8_t> png;
    if (!grab_root(image) || !encode_png(image, png)) return 1;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "grab_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
