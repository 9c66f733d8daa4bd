/*
 * Wraps SDL2 video for the engine's one window: it starts the video subsystem once, builds a
 * hidden OpenGL window with a multisample fallback, and manages its context, size, full screen
 * mode and cursor. Handles are SDL pointers passed as void* and turned back by sdl(). Each failing
 * call copies SDL's error text into last_error, which platform_last_error returns.
 * platform_video_init has to succeed before a window is created. platform_take_event turns SDL's
 * queue into the engine's few event kinds and hands key presses, button presses and wheel movement
 * to the input module.
 */
#include "platform/window.h"

#include "platform/input.h"

#include <SDL.h>
#include <dlfcn.h>

namespace {

// Once the state is -1, later calls return false without trying to start the subsystem again.
int video_state = 0;  // 0 not tried, 1 running, -1 failed
// Holds the text of the most recent failure only; a later success does not clear it.
std::string last_error;

// Called right after the failing SDL call, because later SDL calls can replace the error text.
void remember_error()
{
    last_error = SDL_GetError();
}

SDL_Window* sdl(WindowHandle window)
{
    return static_cast<SDL_Window*>(window);
}

void set_format_attributes(int samples)
{
    // Resetting first stops attributes from an earlier, refused attempt from carrying over into
    // this one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    // A count of 0 or less turns the multisample buffers off entirely.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

bool platform_video_init()
{
    if (video_state == 0) {
        // No screen saver and no monitor power-off while a program runs.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            video_state = 1;
            SDL_DisableScreenSaver();
            // Keys are polled as a state; typed-text events would only fill the queue.
            SDL_StopTextInput();
        } else {
            video_state = -1;
            remember_error();
        }
    }
    return video_state == 1;
}

std::string platform_last_error()
{
    return last_error;
}

WindowHandle platform_create_gl_window(const char* title, int width, int height, int samples, int* samples_used)
{
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    // A negative count starts at 0. Examples: 8 tries 8, 4, 2, 1, then 0; 6 tries 6, 3, 1, then 0.
    // Each try resets all the format attributes.
    for (int n = samples > 0 ? samples : 0;; n /= 2) {
        set_format_attributes(n);
        // The window sits at 0,0 and stays hidden until platform_show_window.
        SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, flags);
        if (window != nullptr) {
            *samples_used = n;
            return window;
        }
        remember_error();
        // The attempt without multisampling was the last one; last_error holds its failure text.
        if (n == 0) return nullptr;
    }
}

void platform_destroy_window(WindowHandle window)
{
    if (window != nullptr) SDL_DestroyWindow(sdl(window));
}

GlContextHandle platform_gl_create_context(WindowHandle window)
{
    SDL_GLContext context = SDL_GL_CreateContext(sdl(window));
    if (context == nullptr) {
        remember_error();
        return nullptr;
    }
    // Frames are paced by the engine, never by the display's refresh.
    SDL_GL_SetSwapInterval(0);
    return context;
}

bool platform_gl_make_current(WindowHandle window, GlContextHandle context)
{
    // SDL_GL_MakeCurrent returns 0 on success.
    if (SDL_GL_MakeCurrent(sdl(window), static_cast<SDL_GLContext>(context)) == 0) return true;
    remember_error();
    return false;
}

void platform_gl_delete_context(GlContextHandle context)
{
    if (context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void platform_gl_swap(WindowHandle window)
{
    SDL_GL_SwapWindow(sdl(window));
}

void* platform_gl_function(const char* name)
{
    // The window system hands out an address for any name that starts with "gl"; only a name
    // the OpenGL library itself exports is a real function.
    if (dlsym(RTLD_DEFAULT, name) == nullptr) return nullptr;
    // Only reached for names the loaded libraries export; the window system's lookup supplies the
    // address the engine calls.
    return SDL_GL_GetProcAddress(name);
}

void platform_window_size(WindowHandle window, int* width, int* height)
{
    SDL_GetWindowSize(sdl(window), width, height);
}

void platform_set_window_size(WindowHandle window, int width, int height)
{
    SDL_SetWindowSize(sdl(window), width, height);
}

void platform_set_window_position(WindowHandle window, int x, int y)
{
    SDL_SetWindowPosition(sdl(window), x, y);
}

void platform_show_window(WindowHandle window)
{
    SDL_ShowWindow(sdl(window));
}

void platform_hide_window(WindowHandle window)
{
    SDL_HideWindow(sdl(window));
}

void platform_raise_window(WindowHandle window)
{
    SDL_RaiseWindow(sdl(window));
}

void platform_set_window_title(WindowHandle window, const char* title)
{
    SDL_SetWindowTitle(sdl(window), title);
}

std::string platform_window_title(WindowHandle window)
{
    // The title SDL returns is copied into the string.
    return SDL_GetWindowTitle(sdl(window));
}

bool platform_window_active(WindowHandle window)
{
    // A null handle is never active.
    return window != nullptr && SDL_GetKeyboardFocus() == sdl(window);
}

bool platform_desktop_mode(int* width, int* height, int* bits_per_pixel)
{
    SDL_DisplayMode mode;
    // Display 0 is the primary display.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        remember_error();
        return false;
    }
    *width = mode.w;
    *height = mode.h;
    *bits_per_pixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return true;
}

DisplayArea platform_work_area(WindowHandle window)
{
    // A window whose display is unknown, or whose display gives no usable bounds, gets display 0's
    // area. If that also fails, the area is all zeros.
    int display = SDL_GetWindowDisplayIndex(sdl(window));
    SDL_Rect area;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) {
        if (SDL_GetDisplayUsableBounds(0, &area) != 0) area = {0, 0, 0, 0};
    }
    return {area.x, area.y, area.w, area.h};
}

bool platform_enter_fullscreen(WindowHandle window, int width, int height, int bits_per_pixel)
{
    int display = SDL_GetWindowDisplayIndex(sdl(window));
    // A display index of -1 (unknown) falls back to the primary display.
    if (display < 0) display = 0;
    // The display must offer this very size: a larger mode would stretch the engine's pixels.
    SDL_DisplayMode wanted = {0, width, height, 0, nullptr};
    // Depth 16 asks for RGB565 and 24 or more for RGB888. Any other depth leaves the format 0, so
    // every format matches.
    if (bits_per_pixel == 16) wanted.format = SDL_PIXELFORMAT_RGB565;
    if (bits_per_pixel >= 24) wanted.format = SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode found;
    // The closest mode can be larger than the size asked for, so a size that differs is refused
    // with a fixed message.
    if (SDL_GetClosestDisplayMode(display, &wanted, &found) == nullptr || found.w != width || found.h != height) {
        last_error = "no display mode of that size";
        return false;
    }
    // The mode is set before the full screen flag, so the switch uses that mode.
    if (SDL_SetWindowDisplayMode(sdl(window), &found) != 0 ||
        SDL_SetWindowFullscreen(sdl(window), SDL_WINDOW_FULLSCREEN) != 0) {
        remember_error();
        return false;
    }
    return true;
}

void platform_leave_fullscreen(WindowHandle window)
{
    SDL_SetWindowFullscreen(sdl(window), 0);
}

void platform_show_arrow_cursor(bool visible)
{
    // Created on the first call and kept for the rest of the process. When creation fails, the
    // pointer can still be hidden and shown.
    static SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (visible && arrow != nullptr) SDL_SetCursor(arrow);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void platform_pump_events()
{
    SDL_PumpEvents();
}

bool platform_event_pending()
{
    SDL_Event event;
    // A peek leaves the event in the queue.
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool platform_take_event(WindowEventKind* kind)
{
    SDL_Event event;
    // The event is removed; any type not handled below is dropped, and its kind is other.
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return false;
    *kind = WindowEventKind::other;
    switch (event.type) {
    case SDL_QUIT:
        *kind = WindowEventKind::close_requested;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: *kind = WindowEventKind::focus_gained; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: *kind = WindowEventKind::focus_lost; break;
        case SDL_WINDOWEVENT_CLOSE: *kind = WindowEventKind::close_requested; break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
        // A key press reaches the input module; the kind stays other.
        platform_note_key_press(event.key.keysym.scancode);
        break;
    case SDL_MOUSEBUTTONDOWN:
        platform_note_button_press(event.button.button);
        break;
    case SDL_MOUSEWHEEL:
        // A flipped wheel is negated, so one direction always has the same sign: y = 1 flipped is
        // passed on as -1.
        platform_add_wheel_movement(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        break;
    default:
        break;
    }
    return true;
}

void platform_post_window_event(WindowHandle window, WindowEventKind kind)
{
    // The event is zero-filled, and its window ID is taken from the target window.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(sdl(window));
    switch (kind) {
    case WindowEventKind::focus_gained: event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowEventKind::focus_lost: event.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowEventKind::close_requested: event.window.event = SDL_WINDOWEVENT_CLOSE; break;
    // Nothing is pushed for other.
    case WindowEventKind::other: return;
    }
    // platform_take_event later reads the pushed event back as the same kind.
    SDL_PushEvent(&event);
}
