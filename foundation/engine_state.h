// The process-wide record of start settings, engine objects, frame timing and error state.
#pragma once

#include "foundation/string_value.h"

#include <cstdint>

class GraphicsDevice;
class Scene;
class InputDevices;
class SoundDevice;
struct SoundSlot;
class PeerSession;
class FileResolver;

struct EngineState {
    // Start settings, written by the program's settings routine before initialisation.
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    int32_t fullscreen = 0;
    int32_t mouse_hidden = 0;
    int32_t frame_rate_limit = 0;   // frames per second; 0 or less: no limit
    int32_t multisample = 0;
    int32_t debug_mode = 0;
    StringValue window_title;

    // Engine objects, created in the start-up order and released in the shutdown order.
    GraphicsDevice* device = nullptr;
    Scene* scene = nullptr;
    InputDevices* input = nullptr;
    SoundDevice* sound = nullptr;
    SoundSlot* sound_table = nullptr;
    PeerSession* net_session = nullptr;
    FileResolver* main_resolver = nullptr;
    FileResolver* stream_resolver = nullptr;
    void* main_window = nullptr;

    int32_t current_font = 0;
    bool auto_pause = false;
    bool paused = false;
    bool activation_requested = false;
    double frame_time_now = 0;
    double frame_time_previous = 0;
    double timer_origin = 0;
    bool quit_callback_done = false;
    StringValue command_line;

    // Frame presentation and the window procedure.
    bool escape_ends_program = true;

    // What the device found when it opened the window.
    int32_t desktop_width = 0;
    int32_t desktop_height = 0;
    StringValue gl_renderer;

    // The 3D selection: texture identifiers bound for object drawing (-1 none), the variant of
    // their binding (0 first GL name, else the second), and the cull mode's sign, kept across the
    // temporary change a 3D sprite makes.
    int32_t selected_texture_1 = -1;
    int32_t selected_texture_2 = -1;
    int32_t texture_variant = 0;
    int32_t global_cull_mode = 0;

    // Error state shared with every command.
    int32_t last_error_code = 0;
    int32_t last_error_line = 0;
    int32_t current_source_line = 0;
    int32_t current_source_module = 0;
};

extern EngineState engine;
