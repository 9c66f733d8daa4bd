// Font files: proportional widths, grids from the image size, missing files and bad numbers.
#include "font_fixture.h"
#include "gfx2d/font_loading.h"
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_png.h"
#include "gfx2d/text_commands.h"

#include <string>

using FontLoading = TextureTest;

TEST_F(FontLoading, ProportionalTextAndWidths)
{
    // 'A' inked in columns 2..4, 'j' in 1..2; '!' has no ink at all.
    write_bytes(dir + "narrow.png", [] {
        std::vector<uint8_t> png;
        encode_png(font_image(128, 64, {{'A', 2, 4}, {'j', 1, 2}}), png);
        return png;
    }());
    load_font((dir + "narrow.png").c_str(), 2);
    ASSERT_EQ(engine.last_error_code, 0);
    ASSERT_EQ(engine.current_font, 2);
    struct Case {
        const char* text;
        int proportional, fixed;
    } cases[] = {{"", 0, 0}, {"A", 4, 8}, {"j", 3, 8}, {" ", 3, 8}, {"!", 8, 8}, {"AjA", 11, 24}};
    for (const Case& c : cases) {
        EXPECT_EQ(text_width(c.text, 1), c.proportional) << c.text;
        EXPECT_EQ(text_width(c.text, 0), c.fixed) << c.text;
    }

    // Drawn proportionally, the second 'A' starts 4 pixels after the first.
    print_text("AA", 0, 0, 1);
    const int expected_columns[] = {1, 1, 1, 0, 1, 1, 1, 0, 0};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(screen_pixel(x, 3) == white, expected_columns[x] == 1) << x;

    int32_t cell_width = 0, cell_height = 0;
    font_size(cell_width, cell_height);
    EXPECT_EQ(cell_width, 8);
    EXPECT_EQ(cell_height, 8);
    device->DeleteSlot(65504 + 2);
    engine.current_font = 0;
}

TEST_F(FontLoading, GridFromTheFontImageSize)
{
    struct Case {
        int width, height, cell_width, cell_height;
    } cases[] = {{256, 128, 16, 16}, {128, 256, 8, 16}, {256, 256, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A BMP on black: the font colour key (black) makes the background transparent.
        ImageBuffer image = font_image(c.width, c.height, {{'W', 0, 3}});
        for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
        write_bytes(dir + "grid.bmp", encode_bmp(image));
        load_font((dir + "grid.bmp").c_str(), 4);
        ASSERT_EQ(engine.last_error_code, 0);
        int32_t cell_width = 0, cell_height = 0;
        font_size(cell_width, cell_height);
        EXPECT_EQ(cell_width, c.cell_width);
        EXPECT_EQ(cell_height, c.cell_height);
        EXPECT_EQ(text_width("W", 1), 5);
    }
    device->DeleteSlot(65504 + 4);
    engine.current_font = 0;
}

TEST_F(FontLoading, MissingFilesAndBadNumbers)
{
    engine.current_font = 0;
    load_font((dir + "absent.png").c_str(), 3);
    EXPECT_EQ(engine.last_error_code, 3);
    EXPECT_EQ(engine.current_font, 3);
    EXPECT_EQ(device->slots[65504 + 3].width, 128);   // the built-in font took its place
    EXPECT_EQ(text_width("ab", 1), 16);
    print_text("T", 50, 50, 0);
    expect_default_glyph('T', 50, 50);

    // Above 31: error 7, and the file goes into the current font.
    write_bytes(dir + "wide.png", [] {
        std::vector<uint8_t> png;
        encode_png(font_image(256, 128, {{'A', 0, 15}}), png);
        return png;
    }());
    load_font((dir + "wide.png").c_str(), 40);
    EXPECT_EQ(engine.last_error_code, 7);
    EXPECT_EQ(engine.current_font, 3);
    EXPECT_EQ(device->slots[65504 + 3].width, 256);

    // An empty name deletes the font.
    load_font("", 3);
    EXPECT_EQ(device->slots[65504 + 3].width, 0);

    clear_last_error();
    set_font(32);
    EXPECT_EQ(engine.last_error_code, 7);
    set_font(-1);
    EXPECT_EQ(engine.current_font, 3);
    set_font(0);
    EXPECT_EQ(engine.current_font, 0);
}
