// Texture preparation: sizes, the bottom-row-first copy, edge bleeding, normal maps, mipmaps.
#include "gfx2d/image_texels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void set(ImageBuffer& t, int x, int y, std::initializer_list<int> rgba)
{
    int c = 0;
    for (int v : rgba) t.pixel(x, y)[c++] = static_cast<uint8_t>(v);
}

std::vector<int> get(const ImageBuffer& t, int x, int y)
{
    const uint8_t* p = t.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

ImageBuffer blank(int width, int height)
{
    ImageBuffer t;
    prepare_image(t, width, height);
    return t;
}

} // namespace

TEST(ImageTexels, TextureSidesArePowersOfTwoFromSixteen)
{
    const int cases[][2] = {{0, 16}, {1, 16}, {16, 16}, {17, 32}, {40, 64}, {100, 128}, {128, 128}, {129, 256},
                            {32767, 32768}};
    for (const auto& c : cases) EXPECT_EQ(texture_side(c[0]), c[1]) << c[0];
}

TEST(ImageTexels, UploadRectangles)
{
    ImageBuffer image = blank(100, 40);
    struct Case {
        ImageRectangle in;
        int max_side;
        bool ok;
        ImageRectangle out;
    } cases[] = {
        {{0, 0, 0, 0}, 4096, true, {0, 0, 100, 40}},
        {{10, 5, 0, 0}, 4096, true, {10, 5, 90, 35}},
        {{10, 5, 20, 8}, 4096, true, {10, 5, 20, 8}},
        {{90, 30, 50, 50}, 4096, true, {90, 30, 10, 10}},   // cut at the image edge
        {{0, 0, 0, 0}, 64, true, {0, 0, 64, 40}},           // cut to the driver's largest side
        {{100, 0, 0, 0}, 4096, false, {}},
        {{-1, 0, 5, 5}, 4096, false, {}},
        {{0, 0, -3, 5}, 4096, false, {}},
    };
    for (const Case& c : cases) {
        ImageRectangle r = c.in;
        ASSERT_EQ(resolve_upload_rectangle(image, r, c.max_side), c.ok) << c.in.x << "," << c.in.width;
        if (!c.ok) continue;
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
}

TEST(ImageTexels, CopyPutsTheImageBottomRowFirstInTheLowerLeft)
{
    ImageBuffer image = blank(20, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x) set(image, x, y, {x, y, 7, 255});
    ImageBuffer texels;
    copy_to_texels(image, {2, 1, 17, 2}, texels);
    ASSERT_EQ(texels.width, 32);
    ASSERT_EQ(texels.height, 16);
    EXPECT_EQ(get(texels, 0, 0), (std::vector<int>{2, 2, 7, 255}));    // image row 2 at the bottom
    EXPECT_EQ(get(texels, 16, 1), (std::vector<int>{18, 1, 7, 255}));  // image row 1 above it
    EXPECT_EQ(get(texels, 17, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(get(texels, 0, 2), (std::vector<int>{0, 0, 0, 0}));
}

TEST(ImageTexels, EdgeBleedingAveragesOpaqueInnerNeighbours)
{
    ImageBuffer t = blank(16, 16);
    set(t, 5, 5, {100, 0, 30, 255});
    set(t, 6, 5, {201, 50, 31, 1});
    set(t, 0, 10, {250, 250, 250, 255});   // on the outermost column: never a source
    bleed_edges(t);
    EXPECT_EQ(get(t, 5, 4), (std::vector<int>{150, 25, 30, 0}));   // both opaque texels, averaged down
    EXPECT_EQ(get(t, 4, 4), (std::vector<int>{100, 0, 30, 0}));    // only (5, 5) touches it
    EXPECT_EQ(get(t, 7, 6), (std::vector<int>{201, 50, 31, 0}));
    EXPECT_EQ(get(t, 1, 10), (std::vector<int>{0, 0, 0, 0}));      // its only opaque neighbour is on the edge
    EXPECT_EQ(get(t, 5, 5), (std::vector<int>{100, 0, 30, 255}));
    EXPECT_EQ(get(t, 0, 10), (std::vector<int>{250, 250, 250, 255}));
}

TEST(ImageTexels, NormalMapFromTheBlueChannel)
{
    ImageBuffer flat = blank(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) set(flat, x, y, {9, 9, 200, 77});
    make_normal_map(flat);
    EXPECT_EQ(get(flat, 3, 3), (std::vector<int>{127, 127, 255, 77}));

    // Height rising by 1/255 × 17 per column: dx = 8 × 17 / 255, the normal leans toward -x.
    ImageBuffer ramp = blank(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) set(ramp, x, y, {0, 0, x * 17, 255});
    make_normal_map(ramp);
    const float dx = 8.0f * 17 / 255;
    const float length = std::sqrt(dx * dx + 1);
    std::vector<int> middle = get(ramp, 7, 7);
    EXPECT_NEAR(middle[0], (-dx / length + 1) / 2 * 255, 1);
    EXPECT_EQ(middle[1], 127);
    EXPECT_NEAR(middle[2], (1 / length + 1) / 2 * 255, 1);
    // At x = 0 the neighbourhood wraps to column 15, the top of the ramp: the slope reverses.
    EXPECT_GT(get(ramp, 0, 7)[0], 128);
}

TEST(ImageTexels, SquaringAveragesPairs)
{
    ImageBuffer wide = blank(4, 1);
    set(wide, 0, 0, {10, 20, 30, 255});
    set(wide, 1, 0, {11, 21, 31, 0});
    set(wide, 2, 0, {100, 0, 0, 255});
    set(wide, 3, 0, {200, 0, 0, 255});
    make_square(wide);
    ASSERT_EQ(wide.width, 1);
    ASSERT_EQ(wide.height, 1);
    EXPECT_EQ(get(wide, 0, 0), (std::vector<int>{80, 10, 15, 191}));   // red ((10 + 11) / 2 + (100 + 200) / 2) / 2

    ImageBuffer tall = blank(1, 2);
    set(tall, 0, 0, {1, 2, 3, 4});
    set(tall, 0, 1, {4, 5, 6, 8});
    make_square(tall);
    ASSERT_EQ(tall.height, 1);
    EXPECT_EQ(get(tall, 0, 0), (std::vector<int>{2, 3, 4, 6}));
}

TEST(ImageTexels, MipLevelsUseTheWeightedFilter)
{
    // Channel value = 10 × row + column, so each sample is recognisable in the result.
    ImageBuffer level = blank(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) set(level, x, y, {10 * y + x, 0, 0, 255});
    ImageBuffer next;
    next_mip_level(level, next);
    ASSERT_EQ(next.width, 4);
    ASSERT_EQ(next.height, 4);
    auto v = [](int x, int y) { return 10 * y + x; };
    // Inner texel (1, 1): s0 (2, 2), s1 (3, 2), s2 (3, 4), s3 (2, 4).
    EXPECT_EQ(next.pixel(1, 1)[0], (4 * v(2, 2) + 2 * v(3, 2) + 2 * v(3, 4) + v(2, 4)) / 9);
    EXPECT_EQ(next.pixel(3, 1)[0], (2 * v(6, 2) + v(6, 4)) / 3);   // last column: s0 and s3
    EXPECT_EQ(next.pixel(1, 3)[0], (2 * v(2, 6) + v(3, 6)) / 3);   // last row: s0 and s1
    EXPECT_EQ(next.pixel(3, 3)[0], v(6, 6));                       // corner: s0 alone
    EXPECT_EQ(next.pixel(0, 0)[3], 255);

    ImageBuffer one;
    next_mip_level(next, one);
    next_mip_level(one, next);
    next_mip_level(next, one);
    EXPECT_EQ(one.width, 1);
    EXPECT_EQ(one.height, 1);
}
