// The engine's one window, its OpenGL context and its event queue.
#pragma once

#include <string>

// Handles are the platform's own objects, passed around opaquely by the engine.
using WindowHandle = void*;
using GlContextHandle = void*;

// Starts the video system once per process (later calls only report the first result); also
// refuses the screen saver for the rest of the run. The text of the last failure is kept.
bool platform_video_init();
std::string platform_last_error();

// A hidden OpenGL window of the given client size: RGBA 8-8-8-8, depth 24, stencil 8, double
// buffered, compatibility profile. With samples > 0 the format asks for that many samples and
// halves the count on each refusal down to 1, then settles for none; *samples_used tells which.
WindowHandle platform_create_gl_window(const char* title, int width, int height, int samples, int* samples_used);
void platform_destroy_window(WindowHandle window);

GlContextHandle platform_gl_create_context(WindowHandle window);
// With a null window the context is detached from every window.
bool platform_gl_make_current(WindowHandle window, GlContextHandle context);
void platform_gl_delete_context(GlContextHandle context);
void platform_gl_swap(WindowHandle window);
// The address the window system gives for an OpenGL function name; null when it knows none.
void* platform_gl_function(const char* name);

void platform_window_size(WindowHandle window, int* width, int* height);
void platform_set_window_size(WindowHandle window, int width, int height);
void platform_set_window_position(WindowHandle window, int x, int y);
void platform_show_window(WindowHandle window);
void platform_hide_window(WindowHandle window);
void platform_raise_window(WindowHandle window);
void platform_set_window_title(WindowHandle window, const char* title);
std::string platform_window_title(WindowHandle window);
// True while the window holds the keyboard focus.
bool platform_window_active(WindowHandle window);

struct DisplayArea {
    int x, y, width, height;
};
// Size and bits per pixel of the primary display's desktop mode.
bool platform_desktop_mode(int* width, int* height, int* bits_per_pixel);
// The usable area (without panels) of the display the window is on.
DisplayArea platform_work_area(WindowHandle window);
// Full screen only in a display mode of exactly this size (and depth, when bits_per_pixel > 0);
// false when the display offers none, leaving the window as it was.
bool platform_enter_fullscreen(WindowHandle window, int width, int height, int bits_per_pixel);
void platform_leave_fullscreen(WindowHandle window);

// The system's arrow pointer, or none.
void platform_show_arrow_cursor(bool visible);

// What the window procedure is told about; everything else is taken from the queue and dropped.
enum class WindowEventKind {
    other,
    focus_gained,
    focus_lost,
    close_requested,  // the close box, or the session asking the program to quit
};

// Lets the window system deliver what it has into the queue.
void platform_pump_events();
// True when an event waits in the queue (nothing is removed).
bool platform_event_pending();
// Removes the next event; false when the queue is empty. Wheel movement is handed to the mouse.
bool platform_take_event(WindowEventKind* kind);
// Puts a focus or close event for the window into the queue as if the window system had sent it.
void platform_post_window_event(WindowHandle window, WindowEventKind kind);
