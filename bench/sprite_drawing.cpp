// Sprites per second and pixel collision.
//
// EngineSprites / SdlRendererSprites: N sprites of one 32 × 32 texture at fixed random places
// in an 800 × 600 hidden window, each frame cleared, drawn and finished by reading one pixel back,
// by the engine and by SDL's own 2D renderer (its OpenGL back end, batching on) in the same run.
// Items per second are sprites per second. EngineSprites also reports gl_calls: the OpenGL calls
// the engine makes for one frame of sprites (counted by wrapping the entry points at link time).
//
// Collision / BruteForceCollision: 1M tests of two 32 × 32 disc sprites at random offsets,
// the engine's search against a loop over every pixel of the overlap, on the same alpha copies.
#include "foundation/engine_state.h"
#include "gfx2d/collision.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/gl_extensions.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/sprite_commands.h"
#include "gfx2d/texture_store.h"
#include "platform/window.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

// The OpenGL entry points the 2D drawing path calls, counted on their way to the driver.
int64_t gl_calls = 0;
extern "C" {
// Defines __wrap_name, which counts the call and forwards it to __real_name. With the linker's
// symbol wrapping, calls to name reach __wrap_name and __real_name resolves to the driver's entry
// point. Calls to entry points not listed below go uncounted.
#define COUNTED(ret, name, params, args)                                                                               \
    ret __real_##name params;                                                                                          \
    ret __wrap_##name params                                                                                           \
    {                                                                                                                  \
        ++gl_calls;                                                                                                    \
        return __real_##name args;                                                                                     \
    }
COUNTED(void, glBindTexture, (GLenum a, GLuint b), (a, b))
COUNTED(void, glEnable, (GLenum a), (a))
COUNTED(void, glDisable, (GLenum a), (a))
COUNTED(GLboolean, glIsEnabled, (GLenum a), (a))
COUNTED(void, glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))
COUNTED(void, glEnableClientState, (GLenum a), (a))
COUNTED(void, glDisableClientState, (GLenum a), (a))
COUNTED(void, glVertexPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
COUNTED(void, glTexCoordPointer, (GLint a, GLenum b, GLsizei c, const void* d), (a, b, c, d))
COUNTED(void, glDrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))
COUNTED(void, glColor4f, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))
COUNTED(void, glBlendFunc, (GLenum a, GLenum b), (a, b))
#undef COUNTED
}

namespace {

constexpr int window_width = 800, window_height = 600, sprite_side = 32;

struct Place {
    int x, y;
};

// The fixed seed gives every run, and both sprite benchmarks, the same places. x falls in 0 to 767
// and y in 0 to 567, so every 32-pixel sprite lies fully inside the 800 × 600 window.
std::vector<Place> places(int count)
{
    std::mt19937 random(12345);
    std::vector<Place> out(static_cast<size_t>(count));
    for (Place& p : out)
        p = {static_cast<int>(random() % (window_width - sprite_side)),
             static_cast<int>(random() % (window_height - sprite_side))};
    return out;
}

// Measures from the centre in doubled coordinates, so x = 0 gives dx = -31 and x = 31 gives dx =
// 31. A pixel is inside when dx² + dy² < 1024, that is, under 16 pixels from the centre. Corner
// (0, 0) gives 961 + 961 = 1922, so it stays transparent (0), while inside pixels carry alpha 0xFF
// in the top byte.
std::vector<uint32_t> ball_pixels()
{
    std::vector<uint32_t> pixels(sprite_side * sprite_side);
    for (int y = 0; y < sprite_side; ++y)
        for (int x = 0; x < sprite_side; ++x) {
            const int dx = 2 * x - sprite_side + 1, dy = 2 * y - sprite_side + 1;
            const bool inside = dx * dx + dy * dy < sprite_side * sprite_side;
            pixels[y * sprite_side + x] = inside ? 0xFF2080F0u : 0u;
        }
    return pixels;
}

// Counts the multitexture unit switches too, which go through the extension table.
PFNGLACTIVETEXTUREARBPROC real_active_texture = nullptr;
// Replaces the extension table's pointer. The real function was saved first, so each call is
// counted and still forwarded.
void APIENTRY counted_active_texture(GLenum unit)
{
    ++gl_calls;
    real_active_texture(unit);
}

struct EngineWindow {
    GraphicsDevice device;
    // engine.device is set before Create. The pointer is swapped only when the extension exists,
    // since a null one must stay null. The disc goes in as int32 values through an IntegerArray
    // and becomes image 1, the image that EngineSprites draws.
    EngineWindow()
    {
        engine.device = &device;
        if (!device.Create(nullptr, window_width, window_height, 0, 0, 0)) std::abort();
        real_active_texture = gl_ext.glActiveTextureARB;
        if (real_active_texture != nullptr) gl_ext.glActiveTextureARB = counted_active_texture;
        IntegerArray pixels;
        const std::vector<uint32_t> ball = ball_pixels();
        pixels.dimension(static_cast<int32_t>(ball.size()));
        for (size_t i = 0; i < ball.size(); ++i) pixels(static_cast<int32_t>(i)) = static_cast<int32_t>(ball[i]);
        array_to_sprite(pixels, 1, sprite_side, sprite_side);
    }
    // Needed before drawing because the SDL renderer makes its own window and context.
    void make_current() { platform_gl_make_current(device.window, device.context); }
};

EngineWindow& engine_window()
{
    static EngineWindow window;
    return window;
}

struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SdlRenderer()
    {
        // Makes sure the engine's window exists before this one, whichever benchmark runs first.
        engine_window();
        // The hints are set before SDL_CreateRenderer, which is when they take effect.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        window = SDL_CreateWindow("reference", 0, 0, window_width, window_height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (renderer == nullptr) std::abort();
        std::vector<uint32_t> ball = ball_pixels();
        // ABGR8888 is a packed format with alpha in the high byte, so 0xFF2080F0 is opaque here
        // too. The pitch is 32 pixels × 4 bytes, and blending is enabled so the transparent
        // corners blend.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, sprite_side,
                                    sprite_side);
        SDL_UpdateTexture(texture, nullptr, ball.data(), sprite_side * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
};

SdlRenderer& sdl_renderer()
{
    static SdlRenderer reference;
    return reference;
}

void EngineSprites(benchmark::State& state)
{
    EngineWindow& window = engine_window();
    window.make_current();
    const std::vector<Place> at = places(static_cast<int>(state.range(0)));
    // Draws under alpha mode -1 and sets mode 0 again afterwards, so later benchmarks start from
    // mode 0.
    set_alpha_mode(-1);
    int64_t calls_per_frame = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Only calls between the first draw_sprite and the flush are counted. calls_per_frame
        // keeps the last frame's count, so the reported figure is for a single frame.
        const int64_t calls_before = gl_calls;
        for (const Place& p : at) draw_sprite(1, p.x, p.y);
        flush_sprite_batch();
        calls_per_frame = gl_calls - calls_before;
        uint8_t pixel[4];
        // Reading a pixel back makes the driver finish the frame, so the measured time includes
        // the rendering and not just the queuing.
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        benchmark::DoNotOptimize(pixel);
    }
    set_alpha_mode(0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["gl_calls"] = static_cast<double>(calls_per_frame);
}
BENCHMARK(EngineSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void SdlRendererSprites(benchmark::State& state)
{
    SdlRenderer& reference = sdl_renderer();
    const std::vector<Place> at = places(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SDL_RenderClear(reference.renderer);
        for (const Place& p : at) {
            const SDL_Rect target{p.x, p.y, sprite_side, sprite_side};
            SDL_RenderCopy(reference.renderer, reference.texture, nullptr, &target);
        }
        uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(reference.renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SdlRendererSprites)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two discs' alpha copies and a million offsets, from -40 to 40 pixels each way.
struct CollisionCases {
    std::vector<uint8_t> alpha;
    std::vector<Place> offsets;
    CollisionCases()
    {
        // Keeps only the top byte of each pixel: 255 inside the disc, 0 outside.
        alpha.resize(sprite_side * sprite_side);
        const std::vector<uint32_t> ball = ball_pixels();
        for (size_t i = 0; i < ball.size(); ++i) alpha[i] = static_cast<uint8_t>(ball[i] >> 24);
        std::mt19937 random(777);
        offsets.resize(1000000);
        // random() % 81 - 40 gives offsets from -40 to 40. Wherever either offset reaches ±32, the
        // two 32-pixel squares do not overlap at all.
        for (Place& p : offsets) p = {static_cast<int>(random() % 81) - 40, static_cast<int>(random() % 81) - 40};
    }
    // All four sizes are 32; texture_width serves as the row stride of the alpha copy.
    PlacedSprite sprite(int x, int y) const
    {
        PlacedSprite s;
        s.alpha = alpha.data();
        s.texture_width = s.image_height = s.width = s.height = sprite_side;
        s.x = x;
        s.y = y;
        return s;
    }
};

const CollisionCases& collision_cases()
{
    static CollisionCases cases;
    return cases;
}

// Visits every pixel of the overlap rectangle and does not stop at the first hit. Rows are read
// flipped, so y = a.y reads row 31; the disc is symmetric, so the flip does not change any result
// here.
bool brute_force(const PlacedSprite& a, const PlacedSprite& b)
{
    bool hit = false;
    for (int y = std::max(a.y, b.y); y < std::min(a.y + a.height, b.y + b.height); ++y)
        for (int x = std::max(a.x, b.x); x < std::min(a.x + a.width, b.x + b.width); ++x) {
            const uint8_t pa = a.alpha[(a.image_height - 1 - (y - a.y)) * a.texture_width + (x - a.x)];
            const uint8_t pb = b.alpha[(b.image_height - 1 - (y - b.y)) * b.texture_width + (x - b.x)];
            hit |= pa != 0 && pb != 0;
        }
    return hit;
}

// Taking the test as a template argument gives both measurements the same loop. hits is reset each
// iteration, so the counter shows one pass's count, and the two tests should report equal numbers.
template <bool (*Test)(const PlacedSprite&, const PlacedSprite&)>
void CollisionPairs(benchmark::State& state)
{
    const CollisionCases& cases = collision_cases();
    const PlacedSprite first = cases.sprite(0, 0);
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Place& p : cases.offsets) hits += Test(first, cases.sprite(p.x, p.y));
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.offsets.size()));
    state.counters["hits"] = static_cast<double>(hits);
}
// Name() replaces the template-derived name in the report.
BENCHMARK_TEMPLATE(CollisionPairs, placed_sprites_collide)->Name("Collision")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CollisionPairs, brute_force)->Name("BruteForceCollision")->Unit(benchmark::kMillisecond);

} // namespace
