// Pixel collision between sprites and animation frames on real textures.
#include "drawing_fixture.h"
#include "gfx2d/collision.h"
#include "gfx2d/sprite_commands.h"

namespace {

class Collision : public TextureTest {
protected:
    // Every test gets five fresh sprites in slots 1 to 5, and TearDown deletes them all.
    void SetUp() override
    {
        TextureTest::SetUp();
        make_sprite(solid, 8, 8, red);
        // Transparent in the bottom-right quarter, and in the top-left quarter.
        make_sprite(open_bottom_right, 8, 8, [](int x, int y) { return x >= 4 && y >= 4 ? 0u : rgba(9, 9, 9, 255); });
        make_sprite(open_top_left, 8, 8, [](int x, int y) { return x < 4 && y < 4 ? 0u : rgba(9, 9, 9, 255); });
        // Only the pixel (5, 3) is opaque: found by the scan of odd rows and odd columns.
        make_sprite(one_pixel, 8, 8, [](int x, int y) { return x == 5 && y == 3 ? rgba(9, 9, 9, 255) : 0u; });
        // Two 4 × 4 frames side by side: frame 0 opaque, frame 1 transparent.
        make_sprite(frames, 8, 4, [](int x, int) { return x < 4 ? rgba(9, 9, 9, 255) : 0u; });
        // The 8 × 4 image is cut into 4 × 4 frames: frame 0 is the opaque left half and frame 1
        // the transparent right half.
        set_frame_size(frames, 4, 4);
    }
    void TearDown() override
    {
        for (int slot : {solid, open_bottom_right, open_top_left, one_pixel, frames}) device->DeleteSlot(slot);
    }

    // Slot numbers of the five sprites. Slot 9 stays empty, and -3 lies outside the table.
    static constexpr int solid = 1, open_bottom_right = 2, open_top_left = 3, one_pixel = 4, frames = 5;
};

} // namespace

TEST_F(Collision, SpritePairs)
{
    struct Case {
        const char* what;
        int slot1, x1, y1, slot2, x2, y2;
        bool hit;
    } cases[] = {
        {"one pixel apart", solid, 0, 0, solid, 9, 0, false},
        {"edges touching", solid, 0, 0, solid, 8, 0, false},
        {"corners overlapping by one pixel", solid, 0, 0, solid, 7, 7, true},
        {"same place", solid, 20, 20, solid, 20, 20, true},
        {"transparent corners over each other", open_bottom_right, 0, 0, open_top_left, 4, 4, false},
        {"opaque part over transparent corner", open_bottom_right, 0, 0, open_top_left, 2, 2, true},
        {"single opaque pixel inside", one_pixel, 10, 10, solid, 10, 10, true},
        {"single opaque pixel outside the overlap", one_pixel, 10, 10, solid, 16, 10, false},
        {"empty slot", 9, 0, 0, solid, 0, 0, false},
        {"slot outside the table", -3, 0, 0, solid, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sprite_collision(c.slot1, c.x1, c.y1, c.slot2, c.x2, c.y2), c.hit) << c.what;
        // Every case is checked with both argument orders, so collision must not depend on which
        // sprite comes first.
        EXPECT_EQ(sprite_collision(c.slot2, c.x2, c.y2, c.slot1, c.x1, c.y1), c.hit) << c.what << ", swapped";
    }
}

// Sprites at y 0 and 9 have rectangles apart, so no pixels are kept. Once they overlap, the slot's
// pixels are read and kept.
TEST_F(Collision, RectanglesApartReadNoTexture)
{
    ASSERT_EQ(device->kept_pixels[solid], nullptr);
    EXPECT_FALSE(sprite_collision(solid, 0, 0, solid, 0, 9));
    EXPECT_EQ(device->kept_pixels[solid], nullptr);
    EXPECT_TRUE(sprite_collision(solid, 0, 0, solid, 0, 7));
    EXPECT_NE(device->kept_pixels[solid], nullptr);
}

TEST_F(Collision, AnimationFrames)
{
    struct Case {
        const char* what;
        int frame1, x1, frame2, x2;
        bool hit;
    } cases[] = {
        {"opaque frames overlapping", 0, 0, 0, 3, true},
        {"transparent frame over opaque", 1, 0, 0, 0, false},
        {"frames one pixel apart", 0, 0, 0, 5, false},  // frame width 4, not the image's 8
        {"frame past the grid", 2, 0, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame_collision(frames, c.frame1, c.x1, 0, frames, c.frame2, c.x2, 0), c.hit) << c.what;
    // A slot without a frame size collides as the whole sprite.
    EXPECT_TRUE(frame_collision(solid, 3, 0, 0, frames, 0, 7, 0));
}
