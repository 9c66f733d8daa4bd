// The built-in font's pixels and the proportional glyph tables of font images.
#include "gfx2d/font_glyph.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints columns [from, to] of a cell opaque in one pixel row.
void ink(ImageBuffer& image, const FontGrid& grid, int c, int from, int to)
{
    // Sixteen cells per row: glyph c sits in column c % 16 and row c / 16. Only alpha is set, on
    // the cell's bottom row.
    int cell_x = c % 16 * grid.cell_width, cell_y = c / 16 * grid.cell_height;
    for (int x = from; x <= to; ++x) image.pixel(cell_x + x, cell_y + grid.cell_height - 1)[3] = 255;
}

} // namespace

TEST(FontGlyph, GridFollowsTheImageShape)
{
    struct Case {
        int width, height, rows, count, cell_width, cell_height;
    } cases[] = {
        {256, 128, 8, 128, 16, 16}, {128, 256, 16, 256, 8, 16}, {256, 256, 8, 128, 16, 32},
        {128, 64, 8, 128, 8, 8},    {8, 8, 8, 128, 0, 1},
    };
    for (const Case& c : cases) {
        FontGrid grid = font_grid(c.width, c.height);
        EXPECT_EQ(grid.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_EQ(grid.glyph_count, c.count);
        EXPECT_EQ(grid.cell_width, c.cell_width);
        EXPECT_EQ(grid.cell_height, c.cell_height);
    }
}

TEST(FontGlyph, BuiltInFontLightsExactlyTheMaskWithAnOutline)
{
    ImageBuffer image;
    build_default_font_image(image);
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 64);
    // 'T' (84) is mask 0x0042108E: the top bar at columns 1..3 of row 0, then column 2 down.
    const char* letter_t[8] = {"..OOO...", ".OWWWO..", "..OWO...", "..OWO...",
                               "..OWO...", "..OWO...", "...O....", "........"};
    // 16 × 8 cells of 8 pixels: 'T' is in column 4 and row 5, so its cell starts at (32, 40).
    const int cell_x = 84 % 16 * 8, cell_y = 84 / 16 * 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = image.pixel(cell_x + x, cell_y + y);
            std::string where = std::to_string(x) + "," + std::to_string(y);
            switch (letter_t[y][x]) {
            // W must be opaque white, O must be the opaque outline of value 8, and every other
            // pixel must be fully transparent.
            case 'W': EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 255) << where; break;
            case 'O': EXPECT_TRUE(p[0] == 8 && p[1] == 8 && p[2] == 8 && p[3] == 255) << where; break;
            default: EXPECT_EQ(p[3], 0) << where;
            }
        }
    }
    // The rows of control characters and the space stay empty.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 128; ++x) {
            // y < 16 covers the two rows of characters 0..31. In the third row, x < 8 is the cell
            // of character 32, the space.
            if (y < 16 || x < 8) {
                EXPECT_EQ(image.pixel(x, y)[3], 0) << x << "," << y;
            }
        }
    }

    FontGlyph glyphs[glyphs_per_font];
    build_default_font_glyphs(glyphs);
    EXPECT_EQ(glyphs['T'].width, 8);
    // 'T' spans columns 32..40 of 128 texels: u from 0.25 to 0.3125.
    EXPECT_FLOAT_EQ(glyphs['T'].u_start, 4 * 8 / 128.0f);
    EXPECT_FLOAT_EQ(glyphs['T'].u_end, 5 * 8 / 128.0f);
    // Glyph 255 uses column 255 % 16 = 15 of the image.
    EXPECT_FLOAT_EQ(glyphs[255].u_start, 15 * 8 / 128.0f);
}

TEST(FontGlyph, ProportionalWidthsFromInkedColumns)
{
    // 200 × 100: cells of 12 × 12 in a 256-texel-wide texture; 128 characters.
    ImageBuffer image;
    // A 200 × 100 image gives cells of 200 / 16 = 12 by 100 / 8 = 12. The texture width passed
    // below is 256.
    prepare_image(image, 200, 100);
    const FontGrid grid = font_grid(200, 100);
    // Width is the inked span plus 1, unless the span fills the cell. 'A' spans columns 2..6, so 5
    // + 1 = 6. 'W' spans 0..11 and stays 12.
    ink(image, grid, 'A', 2, 6);    // 5 columns, +1 spacing
    ink(image, grid, 'W', 0, 11);   // fills the cell: no spacing
    ink(image, grid, 'i', 4, 4);
    // Inking 'i' twice gives the union, columns 4..5, so its width is 2 + 1 = 3.
    ink(image, grid, 'i', 4, 5);
    ink(image, grid, 'j', 3, 5);
    FontGlyph glyphs[glyphs_per_font];
    compute_font_glyphs(image, 256, glyphs);

    struct Case {
        int c, left, width;
    } cases[] = {{'A', 2, 6}, {'W', 0, 12}, {'i', 4, 3}, {'j', 3, 4}, {'!', 0, 12}, {' ', 0, 4}, {'A' + 128, 2, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(glyphs[c.c].left, c.left) << c.c;
        EXPECT_EQ(glyphs[c.c].width, c.width) << c.c;
    }
    // 'A' (65) is in column 1: u_start = (12 + 2) / 256, and u_end adds the width of 6.
    EXPECT_FLOAT_EQ(glyphs['A'].u_start, (1 * 12 + 2) / 256.0f);
    EXPECT_FLOAT_EQ(glyphs['A'].u_end, (1 * 12 + 2 + 6) / 256.0f);
    EXPECT_FLOAT_EQ(glyphs[' '].u_start, 0);
    EXPECT_FLOAT_EQ(glyphs[' '].u_end, 4 / 256.0f);
    EXPECT_FLOAT_EQ(glyphs['A' + 128].u_start, glyphs['A'].u_start);
}

TEST(FontGlyph, TallFontsHave256DistinctGlyphs)
{
    ImageBuffer image;
    prepare_image(image, 128, 256);
    const FontGrid grid = font_grid(128, 256);
    // A 128 × 256 image holds 256 glyphs in 8 × 16 cells. Glyph 200 inked in columns 1..2 gets
    // width 3.
    ink(image, grid, 200, 1, 2);
    FontGlyph glyphs[glyphs_per_font];
    compute_font_glyphs(image, 128, glyphs);
    EXPECT_EQ(glyphs[200].left, 1);
    EXPECT_EQ(glyphs[200].width, 3);
    // Glyph 72 has no ink and keeps the full cell width of 8, so glyphs above 127 do not repeat
    // the lower half.
    EXPECT_EQ(glyphs[200 - 128].width, 8);
}
