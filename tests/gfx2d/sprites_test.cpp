// Sprites, animation frames, polygons and primitives drawn on a real context and read back
// pixel by pixel.
#include "drawing_fixture.h"
#include "gfx2d/sprite_commands.h"

using Sprites = TextureTest;

namespace {

void clear_to(int r, int g, int b)
{
    flush_sprite_batch();
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

uint32_t brown(int, int) { return rgba(200, 100, 50, 255); }

// 4 frames per row, 2 rows, frames 2 × 2: frame k has red k × 30.
uint32_t numbered_frames(int x, int y) { return rgba((y / 2 * 4 + x / 2) * 30, 77, 0, 255); }

} // namespace

TEST_F(Sprites, AlphaModesBlendWithTheirFactorsAndAlpha)
{
    make_sprite(1, 4, 4, brown);
    struct Case {
        double mode;
        Rgb want;  // over a (40, 40, 40) screen
    } cases[] = {
        {0, {200, 100, 50}},      // solid
        {-0.5, {120, 70, 45}},    // translucent at half alpha
        {0.5, {140, 90, 65}},     // additive at half alpha
        {2, {240, 140, 90}},      // additive, alpha capped at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        clear_to(40, 40, 40);
        set_alpha_mode(c.mode);
        draw_sprite(1, 10, 10);
        EXPECT_TRUE(pixel_near(11, 11, c.want, 2));
        EXPECT_TRUE(pixel_near(14, 11, {40, 40, 40}));
    }
    set_alpha_mode(0);
    device->DeleteSlot(1);
}

TEST_F(Sprites, PlainStretchedAndEmptySprites)
{
    make_sprite(1, 3, 2, stripes);
    device->SetSmoothing(0);
    draw_sprite(1, 10, 20);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint32_t c = stripes(x, y);
            EXPECT_TRUE(pixel_near(10 + x, 20 + y, {int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)}));
        }
    EXPECT_TRUE(pixel_near(13, 20, black_rgb));
    EXPECT_TRUE(pixel_near(10, 22, black_rgb));

    // 3 × 2 stretched to 30 × 20: each texel becomes a 10 × 10 block.
    stretch_sprite(1, 50, 50, 30, 20);
    EXPECT_TRUE(pixel_near(75, 65, {40, 30, 60}));
    EXPECT_TRUE(pixel_near(79, 69, {40, 30, 60}));
    EXPECT_TRUE(pixel_near(80, 69, black_rgb));

    // Nothing at all for empty slots and slots outside the table.
    draw_sprite(2, 100, 100);
    draw_sprite(-1, 100, 100);
    draw_sprite(70000, 100, 100);
    rotate_zoom_sprite(2, 100, 100, 30, 2);
    EXPECT_TRUE(pixel_near(100, 100, black_rgb));
    device->DeleteSlot(1);
}

TEST_F(Sprites, RotatedAndZoomedSpritesTurnAboutTheirCentre)
{
    make_sprite(1, 16, 16, red_left_blue_right);
    // Turned a quarter counter-clockwise about (58, 58): the left (red) half ends up below.
    rotate_sprite(1, 50, 50, 90);
    EXPECT_TRUE(pixel_near(58, 62, red_rgb, 8));
    EXPECT_TRUE(pixel_near(58, 53, blue_rgb, 8));

    // Twice the size about the same centre, unturned: 32 × 32 from 42 to 73.
    clear_to(0, 0, 0);
    rotate_zoom_sprite(1, 50, 50, 0, 2);
    EXPECT_TRUE(pixel_near(43, 58, red_rgb, 8));
    EXPECT_TRUE(pixel_near(72, 58, blue_rgb, 8));
    EXPECT_TRUE(pixel_near(40, 58, black_rgb));
    EXPECT_TRUE(pixel_near(75, 58, black_rgb));

    clear_to(0, 0, 0);
    zoom_sprite(1, 50, 50, 2, 0.5);  // 32 × 8 about (58, 58)
    EXPECT_TRUE(pixel_near(43, 55, red_rgb));
    EXPECT_TRUE(pixel_near(72, 61, blue_rgb));
    EXPECT_TRUE(pixel_near(58, 53, black_rgb));
    EXPECT_TRUE(pixel_near(41, 58, black_rgb));
    device->DeleteSlot(1);
}

TEST_F(Sprites, AnimationFramesComeFromTheGrid)
{
    make_sprite(1, 8, 4, numbered_frames);
    set_frame_size(1, 2, 2);
    draw_frame(1, 7, 20, 20);  // row 1, column 3
    EXPECT_TRUE(pixel_near(20, 20, {210, 77, 0}));
    EXPECT_TRUE(pixel_near(21, 21, {210, 77, 0}));
    EXPECT_TRUE(pixel_near(22, 20, black_rgb));

    set_smoothing(0);  // linear filtering would mix in the neighbouring frames
    stretch_frame(1, 2, 40, 40, 10, 10);
    EXPECT_TRUE(pixel_near(40, 40, {60, 77, 0}));
    EXPECT_TRUE(pixel_near(49, 49, {60, 77, 0}));

    rotate_zoom_frame(1, 5, 60, 60, 0, 4);  // 8 × 8 about (61, 61)
    EXPECT_TRUE(pixel_near(58, 58, {150, 77, 0}, 4));
    EXPECT_TRUE(pixel_near(64, 64, {150, 77, 0}, 4));

    // An empty slot keeps no frame size; a slot without one draws no frames.
    set_frame_size(2, 2, 2);
    EXPECT_EQ(device->slots[2].frame_width, 0);
    set_frame_size(1, 0, 0);
    draw_frame(1, 0, 100, 100);
    EXPECT_TRUE(pixel_near(100, 100, black_rgb));
    device->DeleteSlot(1);
}

TEST_F(Sprites, PolygonColoursKeyAlphaAndJoinedStrips)
{
    // A vertex in the sprite colour key gets alpha 0, which the solid mode's alpha test drops.
    const int key = device->sprite_colour_key;
    begin_polygon(-1, 1);
    polygon_vertex(10, 10, 0, 0, key);
    polygon_vertex(40, 10, 0, 0, key);
    polygon_vertex(10, 40, 0, 0, key);
    end_polygon();
    EXPECT_TRUE(pixel_near(15, 15, black_rgb));

    // Two quads as one strip buffer: nothing may be drawn between them.
    begin_polygon(-1, 2);
    for (float x : {10.0f, 30.0f}) {
        polygon_vertex(x, 60, 0, 0, 0x00FF00);
        polygon_vertex(x, 70, 0, 0, 0x00FF00);
        polygon_vertex(x + 10, 60, 0, 0, 0x00FF00);
        polygon_vertex(x + 10, 70, 0, 0, 0x00FF00);
        new_polygon_strip();
    }
    end_polygon();
    EXPECT_TRUE(pixel_near(15, 65, green_rgb));
    EXPECT_TRUE(pixel_near(35, 65, green_rgb));
    EXPECT_TRUE(pixel_near(25, 65, black_rgb));

    // Textured, with texture coordinates in image pixels.
    make_sprite(1, 16, 16, red_left_blue_right);
    begin_polygon(1, 0);
    polygon_vertex(100, 10, 0, 0, 0xFFFFFF);
    polygon_vertex(116, 10, 16, 0, 0xFFFFFF);
    polygon_vertex(116, 26, 16, 16, 0xFFFFFF);
    polygon_vertex(100, 26, 0, 16, 0xFFFFFF);
    end_polygon();
    EXPECT_TRUE(pixel_near(102, 18, red_rgb, 4));
    EXPECT_TRUE(pixel_near(113, 18, blue_rgb, 4));
    device->DeleteSlot(1);
}

TEST_F(Sprites, PixelsLinesAndRectanglesHitExactPixels)
{
    draw_rectangle(100, 50, -10, 3, 0x0000FF);  // columns 91..100, rows 50..52
    EXPECT_TRUE(pixel_near(91, 50, red_rgb));
    EXPECT_TRUE(pixel_near(100, 52, red_rgb));
    EXPECT_TRUE(pixel_near(90, 50, black_rgb));
    EXPECT_TRUE(pixel_near(101, 50, black_rgb));
    EXPECT_TRUE(pixel_near(95, 53, black_rgb));

    draw_rectangle(20, 30, 2, -2, 0xFF0000);  // rows 29..30
    EXPECT_TRUE(pixel_near(20, 29, blue_rgb));
    EXPECT_TRUE(pixel_near(21, 30, blue_rgb));
    EXPECT_TRUE(pixel_near(20, 31, black_rgb));
    EXPECT_TRUE(pixel_near(22, 30, black_rgb));

    draw_line(5, 5, 5, 5, 0x00FF00);
    EXPECT_TRUE(pixel_near(5, 5, green_rgb));
    for (auto [x, y] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}}) EXPECT_TRUE(pixel_near(x, y, black_rgb));

    draw_line(10, 100, 20, 100, 0x00FF00);  // both ends set
    EXPECT_TRUE(pixel_near(10, 100, green_rgb));
    EXPECT_TRUE(pixel_near(20, 100, green_rgb));
    EXPECT_TRUE(pixel_near(21, 100, black_rgb));

    set_pixel(150, 110, 0xFFFFFF);
    EXPECT_TRUE(pixel_near(150, 110, {255, 255, 255}));
    // The key colour has alpha 0: blended, it leaves the screen as it was.
    set_alpha_mode(-1);
    set_pixel(151, 110, device->sprite_colour_key);
    EXPECT_TRUE(pixel_near(151, 110, black_rgb));
    set_alpha_mode(0);
}

TEST_F(Sprites, BatchedSpritesDrawAsIfEachWereDrawnAlone)
{
    make_sprite(1, 8, 8, red);
    make_sprite(2, 8, 8, green);
    auto scene = [] {
        set_alpha_mode(-0.5);
        for (int i = 0; i < 40; ++i) draw_sprite(i % 5 == 3 ? 2 : 1, 10 + i * 2, 10 + i % 7);
        for (int i = 0; i < 40; ++i) zoom_sprite(1, 30 + i, 40, 1.5, 1);
        draw_rectangle(60, 0, 10, 120, 0xFFFFFF);  // over the sprites before it, under those after
        draw_sprite(2, 62, 12);
        set_alpha_mode(0);
    };
    auto read_area = [] {
        std::vector<uint8_t> pixels(120 * 60 * 4);
        flush_sprite_batch();
        glReadPixels(0, 60, 120, 60, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const SpriteBatchCounts before = sprite_batch_counts();
    scene();
    const SpriteBatchCounts after = sprite_batch_counts();
    const std::vector<uint8_t> batched = read_area();

    // The same sprites with a flush after each one: one draw call per sprite.
    glClear(GL_COLOR_BUFFER_BIT);
    set_alpha_mode(-0.5);
    for (int i = 0; i < 40; ++i) {
        draw_sprite(i % 5 == 3 ? 2 : 1, 10 + i * 2, 10 + i % 7);
        flush_sprite_batch();
    }
    for (int i = 0; i < 40; ++i) {
        zoom_sprite(1, 30 + i, 40, 1.5, 1);
        flush_sprite_batch();
    }
    draw_rectangle(60, 0, 10, 120, 0xFFFFFF);
    draw_sprite(2, 62, 12);
    set_alpha_mode(0);
    EXPECT_EQ(read_area(), batched);

    // 81 sprites in 19 draws: 17 runs of one texture, the clamped run, the sprite after the rectangle.
    EXPECT_EQ(after.quads - before.quads, 81);
    EXPECT_EQ(after.draws - before.draws, 19);
    device->DeleteSlot(1);
    device->DeleteSlot(2);
}

// Sprites at whole pixels show every texel exactly with smoothing on (they are drawn with the
// nearest texel, which is what filtering gives there), and a turned sprite of the same texture in
// the same run of sprites is still filtered as when drawn alone.
TEST_F(Sprites, SmoothedSpritesAtWholePixelsShowEveryTexel)
{
    auto texel = [](int x, int y) { return rgba(x * 30, y * 30, (x + y) * 15, 255); };
    make_sprite(1, 8, 8, +[](int x, int y) { return rgba(x * 30, y * 30, (x + y) * 15, 255); });
    set_frame_size(1, 4, 4);
    device->SetSmoothing(1);
    auto read_area = [] {
        std::vector<uint8_t> pixels(120 * 40 * 4);
        flush_sprite_batch();
        glReadPixels(0, 120 - 40, 120, 40, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    rotate_sprite(1, 40, 10, 30);
    flush_sprite_batch();
    const std::vector<uint8_t> turned_alone = read_area();

    glClear(GL_COLOR_BUFFER_BIT);
    draw_sprite(1, 10, 10);
    rotate_sprite(1, 40, 10, 30);
    draw_frame(1, 3, 70, 10);
    flush_sprite_batch();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t c = texel(x, y);
            EXPECT_TRUE(pixel_near(10 + x, 10 + y, {int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)}));
            if (x < 4 && y < 4) {
                const uint32_t f = texel(4 + x, 4 + y);  // frame 3: the lower right quarter
                EXPECT_TRUE(pixel_near(70 + x, 10 + y, {int(f & 255), int(f >> 8 & 255), int(f >> 16 & 255)}));
            }
        }
    // The turned sprite's pixels, with the others cleared away, are those it had alone.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 38, 120);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(60, 0, 60, 120);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(read_area(), turned_alone);
    device->DeleteSlot(1);
}

TEST_F(Sprites, ManySpritesOfOneTextureTakeOneDraw)
{
    make_sprite(1, 4, 4, red);
    const SpriteBatchCounts before = sprite_batch_counts();
    for (int i = 0; i < 1000; ++i) draw_sprite(1, i % 150, i % 110);
    flush_sprite_batch();
    const SpriteBatchCounts after = sprite_batch_counts();
    EXPECT_EQ(after.quads - before.quads, 1000);
    EXPECT_EQ(after.draws - before.draws, 1);
    EXPECT_TRUE(pixel_near(100, 10, red_rgb));  // the last, at (99, 9)
    device->DeleteSlot(1);
}
