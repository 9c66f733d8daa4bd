// The rendering device: the program's one window, its OpenGL context and everything drawing keeps
// on the graphics side.
#pragma once

#include "gfx2d/background_image.h"
#include "gfx2d/offscreen_surface.h"
#include "gfx2d/screen_commands.h"
#include "gfx2d/texture_slot.h"
#include "platform/window.h"

#include <cstdint>

class GraphicsDevice;

// Shows a frame the device has drawn: the runtime installs its presentation (swap, clear, pacing
// and the window's messages) at start-up, and Create shows its first cleared frame through it.
// Without one, Create shows nothing.
using FramePresenter = void (*)(GraphicsDevice& device);
void set_frame_presenter(FramePresenter presenter);

class GraphicsDevice {
public:
    GraphicsDevice();
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Opens the hidden window with its context (colour depth 0: the desktop's; samples 0: no
    // multisampling), looks up the extension functions and sets up 2D. False when the window
    // system offers no window or context.
    bool Create(void* instance, int width, int height, int colour_depth, int frames_per_second, int samples);
    // Leaves full screen, centres the window on its display's work area and shows it.
    bool SetWindowed();
    // False (with the log line "No Fullscreen Mode available", and windowed) when the display
    // has no mode of the window's size.
    bool EnterFullscreen();
    // Zero arguments keep the current value.
    bool ChangeMode(int width, int height, int colour_depth, bool fullscreen);
    void Resize(int width, int height);
    // The 2D projection: one unit per pixel, y down. A width or height of 0 or less means the
    // whole window (x and y stay as given).
    void Setup2D(int x, int y, int width, int height);
    // Clears the colour buffer now and after every presented frame; -1 stops the clearing.
    void Clear(int colour);
    void SetFrameRateLimit(double frames_per_second);
    void SetSmoothing(int flag);
    // Whole words of the OpenGL extension string only.
    bool IsExtensionSupported(const char* name) const;
    // Empties the slot: deletes its textures (once OpenGL is up) and its kept pixel copy; the
    // frame size stays.
    void DeleteSlot(int slot);
    // Deletes every texture and the window; the context survives for a window made later.
    int Release();

    void GetWindowSize(int* width_out, int* height_out) const;
    void GetViewport(int* x, int* y, int* width_out, int* height_out) const;
    bool IsFullscreen() const;
    void GetDesktopSize(int* width_out, int* height_out) const;

    // Text-quad vertices of five floats each (x, y, z, u, v), grown by the text output.
    float* text_vertices = nullptr;
    int text_vertex_count = 0;
    int text_vertex_capacity = 0;
    int text_vertex_growth = 128;
    int text_vertex_initial_capacity = 512;

    int bound_texture = -1;
    int second_bound_texture = -1;  // bound on texture unit 0 when two are bound
    int mipmapped_binding = 0;

    TextureSlot* slots = nullptr;   // texture_slot_count records
    float current_alpha = 1.0f;     // constant alpha of 2D drawing
    uint8_t clear_each_frame = 0;   // the presentation clears the colour buffer after each swap
    uint8_t clear_depth_once = 0;   // the next presentation also clears the depth buffer
    uint8_t bgra_supported = 0;
    int current_render_target = -1; // -1 the window, else the off-screen surface drawn to
    uint8_t** kept_pixels = nullptr; // per slot: alpha-only copy for pixel collisions, or null
    uint8_t smoothing = 1;          // 2D drawing filters textures linearly
    BackgroundImage backgrounds[background_count];
    OffscreenSurface surfaces[surface_count];

    WindowHandle window = nullptr;
    int width = 0;                  // client area in pixels
    int height = 0;
    int colour_depth = 0;
    uint8_t full_screen = 0;
    int multisample_samples = 0;    // asked for; 0 once Create has used it
    int viewport_x = 0;
    int viewport_y = 0;
    int viewport_width = 0;
    int viewport_height = 0;
    int sprite_colour_key = 0x8000FF;
    int font_colour_key = 0;
    int initialised = 0;            // 0 until Create is done: deleting a slot touches no OpenGL
    double next_frame_time = 0;     // engine timer value at which the next frame may be shown
    double frame_interval = 2.0;    // ms; 2.0 without a limit
    void* instance = nullptr;
    GlContextHandle context = nullptr;

private:
    bool OpenWindow(int samples);
    void CheckSoftwareRenderer();
    void UnbindTextures();
};
