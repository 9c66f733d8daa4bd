/*
 * Turns SDL input into the engine's key numbers and its polling model. The key_names table serves
 * lookups in both directions. Key presses are latched in pressed_since_read by
 * platform_note_key_press, which is called by the message pump or by platform_read_keyboard
 * itself, and each read hands the latch out and clears it. Wheel steps and button presses pile up
 * the same way until they are taken. Joysticks need platform_joystick_init first; their
 * force-feedback devices open on the first rumble and live in a map keyed by joystick, which close
 * and quit tear down.
 */
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// One row of the two-way table. Both lookups scan it linearly and stop at the first match, so a
// scancode or key number listed twice would always resolve to its first row.
struct KeyName {
    int key_number;
    SDL_Scancode scancode;
};

// PC set-1 scan codes against the window system's scan codes (USB usage numbers); both name
// physical key positions, so the table holds for every layout.
const KeyName key_names[] = {
    {1, SDL_SCANCODE_ESCAPE}, {2, SDL_SCANCODE_1}, {3, SDL_SCANCODE_2}, {4, SDL_SCANCODE_3},
    {5, SDL_SCANCODE_4}, {6, SDL_SCANCODE_5}, {7, SDL_SCANCODE_6}, {8, SDL_SCANCODE_7},
    {9, SDL_SCANCODE_8}, {10, SDL_SCANCODE_9}, {11, SDL_SCANCODE_0}, {12, SDL_SCANCODE_MINUS},
    {13, SDL_SCANCODE_EQUALS}, {14, SDL_SCANCODE_BACKSPACE}, {15, SDL_SCANCODE_TAB},
    {16, SDL_SCANCODE_Q}, {17, SDL_SCANCODE_W}, {18, SDL_SCANCODE_E}, {19, SDL_SCANCODE_R},
    {20, SDL_SCANCODE_T}, {21, SDL_SCANCODE_Y}, {22, SDL_SCANCODE_U}, {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O}, {25, SDL_SCANCODE_P}, {26, SDL_SCANCODE_LEFTBRACKET},
    {27, SDL_SCANCODE_RIGHTBRACKET}, {28, SDL_SCANCODE_RETURN}, {29, SDL_SCANCODE_LCTRL},
    {30, SDL_SCANCODE_A}, {31, SDL_SCANCODE_S}, {32, SDL_SCANCODE_D}, {33, SDL_SCANCODE_F},
    {34, SDL_SCANCODE_G}, {35, SDL_SCANCODE_H}, {36, SDL_SCANCODE_J}, {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L}, {39, SDL_SCANCODE_SEMICOLON}, {40, SDL_SCANCODE_APOSTROPHE},
    {41, SDL_SCANCODE_GRAVE}, {42, SDL_SCANCODE_LSHIFT}, {43, SDL_SCANCODE_BACKSLASH},
    {44, SDL_SCANCODE_Z}, {45, SDL_SCANCODE_X}, {46, SDL_SCANCODE_C}, {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B}, {49, SDL_SCANCODE_N}, {50, SDL_SCANCODE_M}, {51, SDL_SCANCODE_COMMA},
    {52, SDL_SCANCODE_PERIOD}, {53, SDL_SCANCODE_SLASH}, {54, SDL_SCANCODE_RSHIFT},
    {55, SDL_SCANCODE_KP_MULTIPLY}, {56, SDL_SCANCODE_LALT}, {57, SDL_SCANCODE_SPACE},
    {58, SDL_SCANCODE_CAPSLOCK}, {59, SDL_SCANCODE_F1}, {60, SDL_SCANCODE_F2}, {61, SDL_SCANCODE_F3},
    {62, SDL_SCANCODE_F4}, {63, SDL_SCANCODE_F5}, {64, SDL_SCANCODE_F6}, {65, SDL_SCANCODE_F7},
    {66, SDL_SCANCODE_F8}, {67, SDL_SCANCODE_F9}, {68, SDL_SCANCODE_F10},
    {69, SDL_SCANCODE_NUMLOCKCLEAR}, {70, SDL_SCANCODE_SCROLLLOCK}, {71, SDL_SCANCODE_KP_7},
    {72, SDL_SCANCODE_KP_8}, {73, SDL_SCANCODE_KP_9}, {74, SDL_SCANCODE_KP_MINUS},
    {75, SDL_SCANCODE_KP_4}, {76, SDL_SCANCODE_KP_5}, {77, SDL_SCANCODE_KP_6},
    {78, SDL_SCANCODE_KP_PLUS}, {79, SDL_SCANCODE_KP_1}, {80, SDL_SCANCODE_KP_2},
    {81, SDL_SCANCODE_KP_3}, {82, SDL_SCANCODE_KP_0}, {83, SDL_SCANCODE_KP_PERIOD},
    {86, SDL_SCANCODE_NONUSBACKSLASH}, {87, SDL_SCANCODE_F11}, {88, SDL_SCANCODE_F12},
    {100, SDL_SCANCODE_F13}, {101, SDL_SCANCODE_F14}, {102, SDL_SCANCODE_F15},
    {141, SDL_SCANCODE_KP_EQUALS}, {156, SDL_SCANCODE_KP_ENTER}, {157, SDL_SCANCODE_RCTRL},
    {160, SDL_SCANCODE_MUTE}, {174, SDL_SCANCODE_VOLUMEDOWN}, {176, SDL_SCANCODE_VOLUMEUP},
    {181, SDL_SCANCODE_KP_DIVIDE}, {183, SDL_SCANCODE_PRINTSCREEN}, {184, SDL_SCANCODE_RALT},
    {197, SDL_SCANCODE_PAUSE}, {199, SDL_SCANCODE_HOME}, {200, SDL_SCANCODE_UP},
    {201, SDL_SCANCODE_PAGEUP}, {203, SDL_SCANCODE_LEFT}, {205, SDL_SCANCODE_RIGHT},
    {207, SDL_SCANCODE_END}, {208, SDL_SCANCODE_DOWN}, {209, SDL_SCANCODE_PAGEDOWN},
    {210, SDL_SCANCODE_INSERT}, {211, SDL_SCANCODE_DELETE}, {219, SDL_SCANCODE_LGUI},
    {220, SDL_SCANCODE_RGUI}, {221, SDL_SCANCODE_APPLICATION},
};

// Net wheel steps since the last take. Steps in opposite directions cancel: +3 then -1 leaves 2.
int wheel_steps = 0;
// Bits are ORed in by platform_note_button_press and cleared only by platform_take_button_presses.
int buttons_pressed_since_take = 0;  // bits of platform_mouse_buttons
// Indexed by key number, so entries 1..255 are usable. platform_read_keyboard copies the array out
// and then zeroes it.
uint8_t pressed_since_read[256] = {};  // key numbers with a press event the pump took
// Each flag is set only when its SDL_InitSubSystem call succeeded, so platform_joystick_quit quits
// only what was started.
bool joystick_running = false;
bool haptic_running = false;
// The haptic device is nullptr when the joystick has none or the open failed. Its entry is kept
// anyway, so later rumbles do not try to open it again.
struct ForceFeedback {
    SDL_Haptic* haptic;
    int effect;  // the last effect made, replaced by the next rumble; -1 none
};
// Keyed by the SDL joystick pointer. An entry is made on the first rumble and removed by
// platform_joystick_close or platform_joystick_quit.
std::map<SDL_Joystick*, ForceFeedback> haptics;

SDL_Joystick* sdl(JoystickHandle joystick)
{
    return static_cast<SDL_Joystick*>(joystick);
}

}  // namespace

// Linear search of the table, for example SDL_SCANCODE_UP gives 200. Any scancode not in the table
// gives 0.
int platform_key_number(int sdl_scancode)
{
    for (const KeyName& name : key_names) {
        if (name.scancode == sdl_scancode) return name.key_number;
    }
    return 0;
}

// The reverse scan, for example 28 gives SDL_SCANCODE_RETURN. A number with no row, such as 84,
// gives 0, which is also SDL_SCANCODE_UNKNOWN.
int platform_scancode_for_key(int key_number)
{
    for (const KeyName& name : key_names) {
        if (name.key_number == key_number) return name.scancode;
    }
    return 0;
}

// Key states exist only while SDL's video subsystem is initialised; SDL_WasInit returns the
// initialised subset of the flags asked for.
bool platform_keyboard_available()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void platform_note_key_press(int sdl_scancode)
{
    int key = platform_key_number(sdl_scancode);
    // The bounds check keeps pressed_since_read in range; keys outside the table come back as 0
    // and are dropped.
    if (key > 0 && key < 256) pressed_since_read[key] = 0x80;
}

void platform_read_keyboard(uint8_t state[256], uint8_t pressed[256])
{
    // Cleared first, so without the window system every key reads as released, while latched
    // presses are still handed out below.
    std::fill(state, state + 256, 0);
    if (platform_keyboard_available()) {
        // Key-down events still waiting in the queue, not yet taken by the message pump, are
        // latched here so they are not lost.
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0)
            platform_note_key_press(event.key.keysym.scancode);
        // The range SDL_KEYDOWN..SDL_TEXTINPUT also covers key releases and text-editing and
        // text-input events; all of them are discarded.
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        for (const KeyName& name : key_names) {
            // The count check keeps indexing inside the array that SDL_GetKeyboardState returns.
            if (name.scancode < count && keys[name.scancode]) state[name.key_number] = 0x80;
        }
    }
    // Copying and then zeroing means each latched press shows in exactly one read.
    std::copy(std::begin(pressed_since_read), std::end(pressed_since_read), pressed);
    std::fill(std::begin(pressed_since_read), std::end(pressed_since_read), 0);
}

// The key's scancode is mapped through the current layout's key code. The result is 0 when the key
// number has no scancode.
int platform_key_character(int key_number)
{
    int scancode = platform_scancode_for_key(key_number);
    if (scancode == 0) return 0;
    SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    switch (key) {
    // SDLK_KP_1..SDLK_KP_9 are consecutive, so SDLK_KP_5 gives '1' + 4 = '5'. SDLK_KP_0 follows
    // SDLK_KP_9 in that order, which is why it is handled separately.
    case SDLK_KP_0: case SDLK_KP_1: case SDLK_KP_2: case SDLK_KP_3: case SDLK_KP_4:
    case SDLK_KP_5: case SDLK_KP_6: case SDLK_KP_7: case SDLK_KP_8: case SDLK_KP_9:
        // The keypad gives digits, as with Num Lock on.
        return key == SDLK_KP_0 ? '0' : '1' + static_cast<int>(key - SDLK_KP_1);
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    default: break;
    }
    // Key codes of printable keys are their Unicode character; one byte carries up to U+00FF.
    if (key < 32 || key == 127 || key > 255) return key == SDLK_BACKSPACE ? 8 : 0;
    // Only codes 32..126 and 128..255 get here, such as 'a' (97). Keys that print nothing, such as
    // F1, carry SDL's scancode flag bit and so lie above 255; Enter (13) and Escape (27) lie below
    // 32.
    return static_cast<int>(key);
}

void platform_mouse_position(WindowHandle window, int* x, int* y)
{
    SDL_Window* own = static_cast<SDL_Window*>(window);
    // Over the window, its motion events tell. The screen-wide answer is only refreshed by raw
    // device events, which synthetic pointers never send, so it serves only outside the window.
    if (own == nullptr || SDL_GetMouseFocus() == own) {
        SDL_GetMouseState(x, y);
        return;
    }
    // Outside the window the result is the screen position minus the window's position. The
    // pointer at screen (100, 50) with the window at (300, 200) gives (-200, -150).
    int screen_x = 0, screen_y = 0, window_x = 0, window_y = 0;
    SDL_GetGlobalMouseState(&screen_x, &screen_y);
    SDL_GetWindowPosition(own, &window_x, &window_y);
    *x = screen_x - window_x;
    *y = screen_y - window_y;
}

void platform_warp_mouse(WindowHandle window, int x, int y)
{
    // With no window the pointer is left where it is.
    if (window != nullptr) SDL_WarpMouseInWindow(static_cast<SDL_Window*>(window), x, y);
}

bool platform_set_relative_mouse(bool on)
{
    // SDL returns 0 on success; on failure the mode is unchanged and false is returned.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) {
        int ignored;
        // Reading right after switching on throws away motion gathered before, so the first
        // platform_relative_mouse_motion reports only movement made in relative mode.
        if (on) SDL_GetRelativeMouseState(&ignored, &ignored);
        return true;
    }
    return false;
}

void platform_relative_mouse_motion(int* dx, int* dy)
{
    // SDL resets its accumulated motion on each call, which is what makes this "since the last
    // call".
    SDL_GetRelativeMouseState(dx, dy);
}

void platform_add_wheel_movement(int steps)
{
    wheel_steps += steps;
}

int platform_take_wheel_movement()
{
    int steps = wheel_steps;
    wheel_steps = 0;
    return steps;
}

void platform_note_button_press(int sdl_button)
{
    // Only the left, right and middle buttons are recorded; the extra side buttons are ignored.
    if (sdl_button == SDL_BUTTON_LEFT) buttons_pressed_since_take |= 1;
    if (sdl_button == SDL_BUTTON_RIGHT) buttons_pressed_since_take |= 2;
    if (sdl_button == SDL_BUTTON_MIDDLE) buttons_pressed_since_take |= 4;
}

int platform_take_button_presses()
{
    int buttons = buttons_pressed_since_take;
    buttons_pressed_since_take = 0;
    return buttons;
}

int platform_mouse_buttons()
{
    // Events are pumped first so the button state reflects input up to this call. SDL's masks are
    // then mapped to the engine's bits 1, 2 and 4.
    SDL_PumpEvents();
    Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    return ((buttons & SDL_BUTTON_LMASK) ? 1 : 0) | ((buttons & SDL_BUTTON_RMASK) ? 2 : 0) |
           ((buttons & SDL_BUTTON_MMASK) ? 4 : 0);
}

// Calling again is harmless. Force feedback is tried only once joysticks run, its failure does not
// fail the call, and a later call tries it again.
bool platform_joystick_init()
{
    if (!joystick_running) joystick_running = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (joystick_running && !haptic_running) haptic_running = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    return joystick_running;
}

void platform_joystick_quit()
{
    // Haptic devices are closed, and the map emptied, before the subsystems they belong to are
    // shut down.
    for (auto& [joystick, feedback] : haptics) {
        if (feedback.haptic != nullptr) SDL_HapticClose(feedback.haptic);
    }
    haptics.clear();
    if (haptic_running) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (joystick_running) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    haptic_running = joystick_running = false;
}

int platform_joystick_count()
{
    // A negative count, which SDL returns on error, becomes 0.
    return joystick_running ? std::max(0, SDL_NumJoysticks()) : 0;
}

JoystickHandle platform_joystick_open(int index)
{
    // Before platform_joystick_init, or after its failure, no joystick opens.
    return joystick_running ? SDL_JoystickOpen(index) : nullptr;
}

void platform_joystick_close(JoystickHandle joystick)
{
    if (joystick == nullptr) return;
    // The haptic entry is dropped too, so a joystick opened later at the same address starts
    // without one.
    auto haptic = haptics.find(sdl(joystick));
    if (haptic != haptics.end()) {
        if (haptic->second.haptic != nullptr) SDL_HapticClose(haptic->second.haptic);
        haptics.erase(haptic);
    }
    SDL_JoystickClose(sdl(joystick));
}

std::string platform_joystick_name(JoystickHandle joystick)
{
    const char* name = SDL_JoystickName(sdl(joystick));
    // SDL may give no name; an empty string is returned then.
    return name != nullptr ? name : "";
}

bool platform_joystick_read(JoystickHandle joystick, JoystickReading* reading)
{
    *reading = JoystickReading{};
    // The reading starts zeroed with the hat centred, which is also what an unplugged joystick
    // leaves behind.
    reading->hat = 0xFFFFFFFFu;
    // SDL_JoystickUpdate refreshes the state of every open joystick before any value is read.
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(sdl(joystick))) return false;
    // Only the first six axes, hat 0 and the first 32 buttons fit in JoystickReading; the rest are
    // ignored.
    int axes = std::min(SDL_JoystickNumAxes(sdl(joystick)), 6);
    for (int i = 0; i < axes; ++i) reading->axes[i] = SDL_JoystickGetAxis(sdl(joystick), i);
    if (SDL_JoystickNumHats(sdl(joystick)) > 0) {
        switch (SDL_JoystickGetHat(sdl(joystick), 0)) {
        case SDL_HAT_UP: reading->hat = 0; break;
        // Each of the eight directions is 4500 hundredths apart, so right-up is 45 degrees.
        // Centred and any other value keep 0xFFFFFFFF.
        case SDL_HAT_RIGHTUP: reading->hat = 4500; break;
        case SDL_HAT_RIGHT: reading->hat = 9000; break;
        case SDL_HAT_RIGHTDOWN: reading->hat = 13500; break;
        case SDL_HAT_DOWN: reading->hat = 18000; break;
        case SDL_HAT_LEFTDOWN: reading->hat = 22500; break;
        case SDL_HAT_LEFT: reading->hat = 27000; break;
        case SDL_HAT_LEFTUP: reading->hat = 31500; break;
        default: break;
        }
    }
    int buttons = std::min(SDL_JoystickNumButtons(sdl(joystick)), 32);
    for (int i = 0; i < buttons; ++i) reading->buttons[i] = SDL_JoystickGetButton(sdl(joystick), i) ? 0x80 : 0;
    return true;
}

void platform_joystick_rumble(JoystickHandle joystick, int milliseconds, double x, double y)
{
    // Without force-feedback support, or with no joystick, rumble does nothing.
    if (!haptic_running || joystick == nullptr) return;
    auto known = haptics.find(sdl(joystick));
    if (known == haptics.end()) {
        // The device is opened only when SDL reports the joystick as haptic (returns 1). The entry
        // is stored even when nothing opened.
        SDL_Haptic* opened = SDL_JoystickIsHaptic(sdl(joystick)) == 1 ? SDL_HapticOpenFromJoystick(sdl(joystick)) : nullptr;
        known = haptics.emplace(sdl(joystick), ForceFeedback{opened, -1}).first;
    }
    SDL_Haptic* haptic = known->second.haptic;
    // Only devices that support a constant force are used.
    if (haptic == nullptr || !(SDL_HapticQuery(haptic) & SDL_HAPTIC_CONSTANT)) return;
    // Everything running is stopped so the new rumble replaces it rather than adding to it.
    SDL_HapticStopAll(haptic);
    // NaN and infinity become 0, and any other value is clamped to -1..1, which keeps the products
    // below within Sint32 and Sint16.
    x = std::isfinite(x) ? std::clamp(x, -1.0, 1.0) : 0.0;
    y = std::isfinite(y) ? std::clamp(y, -1.0, 1.0) : 0.0;
    SDL_HapticEffect effect{};
    effect.type = SDL_HAPTIC_CONSTANT;
    effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
    effect.constant.direction.dir[0] = static_cast<Sint32>(x * 32767);
    effect.constant.direction.dir[1] = static_cast<Sint32>(y * 32767);
    // The strength is (x² + y²) / 2 of the full force.
    effect.constant.level = static_cast<Sint16>((x * x + y * y) / 2 * 32767);
    // With the level set above, x = 1, y = 0 gives 16383 (half force) and x = y = 1 gives the full
    // 32767. A negative duration becomes 0.
    effect.constant.length = static_cast<Uint32>(std::max(milliseconds, 0));
    // Destroying the previous effect keeps at most one uploaded effect per joystick.
    if (known->second.effect >= 0) SDL_HapticDestroyEffect(haptic, known->second.effect);
    known->second.effect = SDL_HapticNewEffect(haptic, &effect);
    // When SDL_HapticNewEffect fails, effect stays -1, nothing runs, and the next rumble skips the
    // destroy.
    if (known->second.effect >= 0) SDL_HapticRunEffect(haptic, known->second.effect, 1);
}
