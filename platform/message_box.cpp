/*
 * Shows a warning box through SDL, or writes the caption and text to standard error when no
 * display is set, boxes are turned off, or the box fails.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool display_present()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A display counts only when DISPLAY or WAYLAND_DISPLAY is set and not empty.
    return (x11 != nullptr && *x11 != 0) || (wayland != nullptr && *wayland != 0);
}

}  // namespace

void platform_message_box(const char* caption, const char* text)
{
    const char* suppressed = std::getenv("MARLUNE_NO_MESSAGE_BOX");
    bool to_console = !display_present() || (suppressed != nullptr && std::strcmp(suppressed, "1") == 0);
    // SDL returns 0 once the box was shown; any failure falls through to the console.
    if (!to_console && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr) == 0) return;
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
}
