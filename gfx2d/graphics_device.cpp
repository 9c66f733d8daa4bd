/*
 * Owns the window, the GL context and the table of texture slots, and puts the context into the
 * fixed 2D state the drawing code relies on. Create opens the window and context, reads the
 * renderer name and extension list, and ends in Setup2D. Resize, SetWindowed and EnterFullscreen,
 * and so ChangeMode through them, also end in Setup2D, which resets the viewport and projection
 * and forgets the record of bound textures. Release deletes surfaces, backgrounds and every slot
 * before the window goes, and the destructor deletes the context only after that. The commands at
 * the end forward to engine.device when one exists.
 */
#include "gfx2d/graphics_device.h"

#include "foundation/engine_state.h"
#include "foundation/error_log.h"
#include "foundation/number_text.h"
#include "foundation/number_text_commands.h"
#include "foundation/platform_info.h"
#include "foundation/system_commands.h"
#include "foundation/timer.h"
#include "gfx2d/backgrounds.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/screen_commands.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/surfaces.h"
#include "platform/console.h"
#include "platform/message_box.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// When set, Create calls it once, right after the first clear, to present that frame.
FramePresenter frame_presenter = nullptr;
// Shared by every device in the process: the renderer name is read once and the warning fires at
// most once.
bool software_check_fired = false;
bool renderer_read = false;

// "ü" is written as UTF-8: the message box takes UTF-8 text.
const char* const driver_warning =
    "Please update your GFX adapter's driver\nso it can render OpenGL by HARDWARE\n\n\n"
    "Bitte aktualisieren Sie Ihren\nGrafkkartentreiber, damit er OpenGL\nper HARDWARE unterst\xC3\xBCtzt!";

// Substring match against names of known software rasterisers.
bool is_software_renderer(const std::string& renderer)
{
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (renderer.find(name) != std::string::npos) return true;
    }
    return false;
}

const char* gl_text(GLenum name)
{
    // glGetString gives null without a current context or on error; empty text keeps callers'
    // string operations valid.
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

void set_frame_presenter(FramePresenter presenter)
{
    frame_presenter = presenter;
}

// The trailing () value-initialises kept_pixels, so every pointer starts null and DeleteSlot's
// delete[] is valid on it.
GraphicsDevice::GraphicsDevice()
    : slots(new TextureSlot[texture_slot_count]), kept_pixels(new uint8_t*[texture_slot_count]())
{
}

GraphicsDevice::~GraphicsDevice()
{
    // Release deletes textures while the window's context still exists; only after that is the
    // context itself deleted.
    Release();
    platform_gl_delete_context(context);
    context = nullptr;
    delete[] slots;
    delete[] kept_pixels;
    delete[] text_vertices;
}

bool GraphicsDevice::OpenWindow(int samples)
{
    int samples_used = 0;
    window = platform_create_gl_window("Marlune", width, height, samples, &samples_used);
    if (window == nullptr) return false;
    // A context made for an earlier window is kept, so textures survive a new window.
    if (context == nullptr) context = platform_gl_create_context(window);
    // A kept context that will not become current with the new window is replaced by a fresh one,
    // losing its textures. If that one fails too, the window is destroyed and no device results.
    if (context == nullptr || !platform_gl_make_current(window, context)) {
        platform_gl_delete_context(context);
        context = platform_gl_create_context(window);
        if (context == nullptr || !platform_gl_make_current(window, context)) {
            // Drawing without a current context would fail at the first call; no device then.
            platform_gl_delete_context(context);
            context = nullptr;
            platform_destroy_window(window);
            window = nullptr;
            return false;
        }
    }
    return true;
}

bool GraphicsDevice::Create(void* instance_handle, int width_wanted, int height_wanted, int depth,
                            int frames_per_second, int samples)
{
    SetFrameRateLimit(frames_per_second);
    if (!platform_video_init()) return false;
    instance = instance_handle;
    multisample_samples = samples;
    int desktop_bits = 0;
    // A failed desktop query falls back to 24 bits.
    if (!platform_desktop_mode(&engine.desktop_width, &engine.desktop_height, &desktop_bits)) desktop_bits = 24;

    width = width_wanted;
    height = height_wanted;
    if (!OpenWindow(samples)) return false;
    int actual_width = 0, actual_height = 0;
    platform_window_size(window, &actual_width, &actual_height);
    // A requested width or height of 0 takes the size the window actually got.
    if (width == 0) width = actual_width;
    if (height == 0) height = actual_height;
    colour_depth = depth == 0 ? desktop_bits : depth;
    full_screen = 0;
    multisample_samples = 0;

    CheckSoftwareRenderer();

    // The buffer is cleared so the first presented frame is blank.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    next_frame_time = timer_now();
    if (frame_presenter != nullptr) frame_presenter(*this);

    const char* extensions = gl_text(GL_EXTENSIONS);
    fill_gl_extensions(extensions);
    // BGRA support is a substring test on either of two extension names.
    bgra_supported = std::strstr(extensions, "_texture_format_BGRA8888") != nullptr ||
                     std::strstr(extensions, "GL_EXT_bgra") != nullptr;
    if (bgra_supported) {
        platform_write_output("BGRA ext supported\n");
    } else {
        platform_write_output(("BGRA ext NOT supported\n" + std::string(extensions) + "\n").c_str());
    }

    set_gl_function_lookup([](const char* name) { return platform_gl_function(name) != nullptr; });

    // The window stays hidden until SetWindowed or EnterFullscreen shows it.
    platform_hide_window(window);
    Setup2D(0, 0, 0, 0);
    initialised = 1;
    return true;
}

void GraphicsDevice::CheckSoftwareRenderer()
{
    if (software_check_fired) return;
    if (!renderer_read) {
        engine.gl_renderer = gl_text(GL_RENDERER);
        renderer_read = true;
    }
    if (!is_software_renderer(engine.gl_renderer.c_str())) return;
    software_check_fired = true;
    append_log_line("*** OpenGL Software Emulation - update driver!");
    // The message box appears only when this file opens from the working directory. Its text, at
    // most 2047 bytes and kept terminated by the zeroed buffer, replaces the built-in warning
    // unless it is empty.
    std::FILE* file = std::fopen("opengldriver.txt", "rb");
    if (file == nullptr) return;
    char text[2048] = {};
    size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    platform_message_box("No OpenGL Hardware Drivers", length > 0 && text[0] != 0 ? text : driver_warning);
}

bool GraphicsDevice::SetWindowed()
{
    if (window == nullptr) return false;
    // Other programs' windows keep their places on this platform: nothing to restore.
    if (full_screen) platform_leave_fullscreen(window);
    platform_set_window_size(window, width, height);
    DisplayArea work = platform_work_area(window);
    // Centres on the work area: a work area 1920 wide at x 0 and a window 640 wide give x 640.
    platform_set_window_position(window, work.x + (work.width - width) / 2, work.y + (work.height - height) / 2);
    platform_show_window(window);
    platform_raise_window(window);
    Setup2D(0, 0, 0, 0);
    full_screen = 0;
    return true;
}

bool GraphicsDevice::EnterFullscreen()
{
    if (window == nullptr) return false;
    int desktop_width = 0, desktop_height = 0, desktop_bits = 0;
    platform_desktop_mode(&desktop_width, &desktop_height, &desktop_bits);
    // A depth is requested only when one is set and differs from the desktop's; 0 keeps the
    // desktop depth. If a requested depth fails, the mode is tried again at 0.
    int bits = colour_depth != 0 && colour_depth != desktop_bits ? colour_depth : 0;
    bool entered = platform_enter_fullscreen(window, width, height, bits);
    if (!entered && bits != 0) entered = platform_enter_fullscreen(window, width, height, 0);
    // On failure the device falls back to a window and still reports false.
    if (!entered) {
        append_log_line("No Fullscreen Mode available");
        SetWindowed();
        return false;
    }
    // The window and its context stay; only the display mode and the window's state change.
    platform_show_window(window);
    platform_raise_window(window);
    Setup2D(0, 0, 0, 0);
    full_screen = 1;
    return true;
}

bool GraphicsDevice::ChangeMode(int width_wanted, int height_wanted, int depth, bool fullscreen)
{
    // A value of 0 keeps the current width, height or depth.
    if (width_wanted != 0) width = width_wanted;
    if (height_wanted != 0) height = height_wanted;
    if (depth != 0) colour_depth = depth;
    return fullscreen ? EnterFullscreen() : SetWindowed();
}

void GraphicsDevice::Resize(int width_wanted, int height_wanted)
{
    width = width_wanted;
    height = height_wanted;
    Setup2D(0, 0, 0, 0);
}

void GraphicsDevice::Setup2D(int x, int y, int view_width, int view_height)
{
    flush_sprite_batch();
    // A zero or negative size means the whole window.
    if (view_width <= 0 || view_height <= 0) {
        view_width = width;
        view_height = height;
    }
    viewport_x = x;
    viewport_y = y;
    viewport_width = view_width;
    viewport_height = view_height;
    // The viewport counts rows from the bottom, so the top-based y is flipped. A window 480 high
    // with a view 200 high at y 40 gives a bottom edge of 240.
    glViewport(x, height - view_height - y, view_width, view_height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with y growing downward, so (0, 0) is the view's top left.
    glOrtho(0, view_width, view_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_ALPHA_TEST);
    // Fragments with alpha 0.05 or less are discarded, so transparent texels draw nothing even
    // with blending off.
    glAlphaFunc(GL_GREATER, 0.05f);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_FOG);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DITHER);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);

    smoothing = 1;
    UnbindTextures();
    glEnable(GL_BLEND);
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    current_alpha = 1.0f;
    glColor4f(1, 1, 1, 1);
}

void GraphicsDevice::UnbindTextures()
{
    // -1 marks no texture bound, so the next bind of any slot issues a real glBindTexture.
    bound_texture = -1;
    second_bound_texture = -1;
    mipmapped_binding = 0;
    // The second texture unit exists to be disabled only when multitexture entries were found.
    if (gl_ext.glActiveTextureARB != nullptr) {
        gl_ext.glActiveTextureARB(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        gl_ext.glActiveTextureARB(GL_TEXTURE0_ARB);
    }
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
}

void GraphicsDevice::Clear(int colour)
{
    flush_sprite_batch();
    // -1 turns off per-frame clearing and leaves the buffer untouched.
    if (colour == -1) {
        clear_each_frame = 0;
        return;
    }
    clear_each_frame = 1;
    // The colour is unpacked with red in the low byte: 0x0000FF clears to pure red.
    glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GraphicsDevice::SetFrameRateLimit(double frames_per_second)
{
    int limit = truncate_to_int32(frames_per_second);
    // 1000 / limit: 60 gives about 16.67. Zero or a negative limit gives 2.
    frame_interval = limit > 0 ? 1000.0 / limit : 2.0;
}

void GraphicsDevice::SetSmoothing(int flag)
{
    smoothing = flag != 0 ? 1 : 0;
}

bool GraphicsDevice::IsExtensionSupported(const char* name) const
{
    // Without a context there is no extension string to search; otherwise the name must appear as
    // a whole word.
    if (context == nullptr) return false;
    return extension_listed(gl_text(GL_EXTENSIONS), name);
}

void GraphicsDevice::DeleteSlot(int slot)
{
    // Slot numbers outside the table are ignored.
    if (slot < 0 || slot >= texture_slot_count) return;
    TextureSlot& entry = slots[slot];
    if (initialised) {
        // The batch is flushed before deletion so no pending sprite still refers to the texture.
        // GL objects are deleted only on an initialised device.
        if (entry.texture != 0) flush_sprite_batch();
        if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
        if (entry.mipmapped_texture != 0) glDeleteTextures(1, &entry.mipmapped_texture);
        entry.texture = entry.mipmapped_texture = 0;
    }
    // The record is reset either way, and the kept pixels are freed.
    entry.texture_width = entry.texture_height = -1;
    entry.width = entry.height = 0;
    entry.u_scale = entry.v_scale = 1.0f;
    delete[] kept_pixels[slot];
    kept_pixels[slot] = nullptr;
}

int GraphicsDevice::Release()
{
    // Surfaces, backgrounds and slots go first, while the window's context still exists. The
    // result is always 0.
    ReleaseSurfaces(*this);
    for (int number = 0; number < background_count; ++number) DeleteBackground(*this, number);
    for (int slot = 0; slot < texture_slot_count; ++slot) DeleteSlot(slot);
    if (window != nullptr) {
        if (full_screen) platform_leave_fullscreen(window);
        full_screen = 0;
        // The context is detached before its window is destroyed; the context itself stays for
        // OpenWindow to reuse with a later window.
        platform_gl_make_current(nullptr, nullptr);
        platform_destroy_window(window);
        window = nullptr;
    }
    width = height = 0;
    return 0;
}

void GraphicsDevice::GetWindowSize(int* width_out, int* height_out) const
{
    *width_out = width;
    *height_out = height;
}

void GraphicsDevice::GetViewport(int* x, int* y, int* width_out, int* height_out) const
{
    *x = viewport_x;
    *y = viewport_y;
    *width_out = viewport_width;
    *height_out = viewport_height;
}

bool GraphicsDevice::IsFullscreen() const
{
    return full_screen != 0;
}

void GraphicsDevice::GetDesktopSize(int* width_out, int* height_out) const
{
    *width_out = engine.desktop_width;
    *height_out = engine.desktop_height;
}

// The clear command: per-frame clearing with this colour (-1 none), the buffer cleared now.
void clear_screen(double colour)
{
    if (engine.device == nullptr) return;
    // Background 0 is deleted before the buffer is cleared.
    DeleteBackground(*engine.device, 0);
    engine.device->Clear(truncate_to_int32(colour));
}

void set_frame_rate_limit(double frames_per_second)
{
    // Without a device the limit is not recorded anywhere.
    if (engine.device != nullptr) engine.device->SetFrameRateLimit(frames_per_second);
}

void set_smoothing(double flag)
{
    // The flag is truncated; any nonzero result turns smoothing on.
    if (engine.device != nullptr) engine.device->SetSmoothing(truncate_to_int32(flag));
}
