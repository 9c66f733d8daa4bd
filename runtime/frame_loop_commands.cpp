/*
 * Commands that run their own frame loop through present_frame. input_line grabs the screen into
 * background 3 and redraws it each frame with the typed text. fade_to_image blends the grabbed
 * screen (slot 2) with a loaded picture (slot 1), then moves the picture to slot 0. The scratch
 * slots are deleted before each command returns.
 */
#include "runtime/frame_loop_commands.h"

#include "foundation/engine_state.h"
#include "runtime/frame.h"
#include "foundation/timer.h"
#include "files/file_resolver.h"
#include "gfx2d/backgrounds.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/font.h"
#include "gfx2d/sprite_commands.h"
#include "media/input_devices.h"
#include "foundation/last_error.h"
#include "foundation/number_text.h"

#include <string>

namespace {

// Background 3 holds the screen under the line being typed; 1 and 2 the two pictures of a fade.
constexpr int32_t line_backdrop = 3;
constexpr int32_t fade_target = 1;
constexpr int32_t fade_source = 2;

// Empty polls of the keyboard between two changes of the cursor.
constexpr int blink_polls = 20;

// Every call presents one frame, so each keyboard poll in input_line costs one frame.
void show_line(GraphicsDevice& device, const StringValue& text, double x, double y, bool cursor)
{
    DrawBackground(device, line_backdrop);
    StringValue shown = text;
    if (cursor) shown += "_";
    DrawText(device, engine.current_font, shown.c_str(), static_cast<float>(x), static_cast<float>(y), 0, false);
    present_frame();
}

} // namespace

StringValue input_line(const StringValue& start, double x, double y)
{
    GraphicsDevice* device = engine.device;
    StringValue text = start;
    // Without a device or input devices, the starting text comes back unchanged and nothing is
    // drawn.
    if (device == nullptr || engine.input == nullptr) return text;
    GrabBackground(*device, line_backdrop);
    show_line(*device, text, x, y, false);
    bool cursor = false;
    int empty_polls = 0;
    for (;;) {
        const StringValue typed = engine.input->KeyCharacter();
        // Only the first character of what KeyCharacter returns is used; an empty result counts as
        // an empty poll.
        const char c = typed.empty() ? 0 : typed.c_str()[0];
        if (c == '\n') break;
        // Code 8 is Backspace: the text is rebuilt without its last character, and an empty text
        // stays empty.
        if (c == 8) {
            if (!text.empty()) text = std::string(text.c_str(), text.length() - 1).c_str();
        } else if (c != 0) {
            text += c;
        } else if (++empty_polls > blink_polls) {
            cursor = !cursor;
            empty_polls = 0;
        }
        show_line(*device, text, x, y, cursor);
    }
    DeleteBackground(*device, line_backdrop);
    return text;
}

int32_t input_line_integer(const StringValue& text, double x, double y)
{
    return text_to_integer(input_line(text, x, y).c_str());
}

double input_line_number(const StringValue& text, double x, double y)
{
    return text_to_double(input_line(text, x, y).c_str());
}

void fade_to_image(const StringValue& file, double duration_ms)
{
    clear_last_error();
    GraphicsDevice* device = engine.device;
    std::string path;
    // A missing device or an unresolved file sets error_no_such_file before anything is drawn.
    if (device == nullptr || !main_resolver().resolve(file.c_str(), path, true)) {
        set_last_error(error_no_such_file);
        return;
    }
    GrabBackground(*device, fade_source);
    // The file is decoded once; the picture is stored again as background 0 at the end.
    const bool loaded = LoadBackgroundFile(*device, fade_target, path.c_str());
    // Background 0 is removed and the screen cleared before the fade begins.
    DeleteBackground(*device, 0);
    device->Clear(0);

    const double duration = duration_ms;
    const double end = elapsed_ms() + duration;
    // The first frame draws the old screen at 0.9. After that, h is the fraction of time left:
    // with 1000 ms and 250 left, h is 0.25, so the old screen is drawn at 0.25 and the picture at
    // 0.75. The loop ends when h reaches 0 or 1.
    double h = 0.9;
    do {
        set_alpha_mode(h);
        DrawBackground(*device, fade_source);
        set_alpha_mode(1 - h);
        DrawBackground(*device, fade_target);
        present_frame();
        h = (end - elapsed_ms()) / duration;
    } while (h > 0 && h < 1);

    DeleteBackground(*device, fade_source);
    if (loaded) {
        // The picture is handed to slot 0 and slot 1 is emptied, so only slot 0 holds it.
        device->backgrounds[0] = device->backgrounds[fade_target];
        device->backgrounds[fade_target] = BackgroundImage{};
    } else {
        set_last_error(error_no_such_file);
    }
    // Alpha mode 0 is set, and a last frame shows background 0.
    set_alpha_mode(0);
    DrawBackground(*device, 0);
    present_frame();
}
