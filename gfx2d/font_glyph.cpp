/*
 * Builds glyph data for fonts. It draws the built-in font's image from 5 × 6 bit masks and fills
 * its fixed-width glyph table. It also measures proportional glyph metrics from the alpha of any
 * font image. font_grid decides the grid shape from the image size. compute_font_glyphs scans each
 * cell's columns for ink to find a glyph's left edge and width, and turns them into u coordinates.
 */
#include "gfx2d/font_glyph.h"

namespace {

// Characters 32 to 127 as 5 × 6 masks: bit n lights column n mod 5 of row n / 5, from the
// top-left of the glyph.
constexpr uint32_t default_glyph_masks[96] = {
    0x00000000, 0x08021080, 0x00002940, 0x15F57D40, 0x08E619C4, 0x14222140, 0x0ED114E0, 0x00001080,
    0x08210880, 0x04421040, 0x09575480, 0x08471080, 0x04400000, 0x00070000, 0x08000000, 0x04222100,
    0x00E5294E, 0x004210C4, 0x00E1390E, 0x00E4390E, 0x0084394A, 0x00E4384E, 0x00E5384E, 0x0042210E,
    0x00E5394E, 0x00E4394E, 0x00020080, 0x00220080, 0x00820888, 0x000701C0, 0x00222082, 0x0040310E,
    0x00E0B526, 0x00A5394E, 0x00E5194E, 0x00E5094E, 0x00E52946, 0x00E1384E, 0x0021384E, 0x00E5284E,
    0x00A5394A, 0x00E2108E, 0x00E5210C, 0x00A5194A, 0x00E10842, 0x015AD6BF, 0x00A5294E, 0x00E5294E,
    0x0021394E, 0x00F294A7, 0x00A5194E, 0x00E4384E, 0x0042108E, 0x00E5294A, 0x0045294A, 0x01FAD6B5,
    0x00A5114A, 0x0042394A, 0x00E1110E, 0x00610846, 0x01041041, 0x00621086, 0x00000144, 0x00E00000,
    0x00000082, 0x00E53000, 0x00E53842, 0x00E13800, 0x00E53908, 0x08273800, 0x00423888, 0x08873800,
    0x00A51842, 0x00421004, 0x04421004, 0x00A32842, 0x00421084, 0x015ABC00, 0x00A51800, 0x00E53800,
    0x04E51800, 0x10E53000, 0x00253800, 0x00E409C0, 0x00C23884, 0x00C52800, 0x00452800, 0x00EAD400,
    0x00A22800, 0x1C872800, 0x00E121C0, 0x00821888, 0x00421084, 0x00223082, 0x0002A800, 0x3F18C63F,
};

// Built-in cells are 8 pixels square.
constexpr int32_t default_cell = 8;

bool column_has_ink(const ImageBuffer& image, int32_t x, int32_t top, int32_t height)
{
    // A column has ink when any of its pixels in the cell has non-zero alpha.
    for (int32_t y = top; y < top + height; ++y)
        if (image.pixel(x, y)[3] != 0) return true;
    return false;
}

} // namespace

FontGrid font_grid(int32_t image_width, int32_t image_height)
{
    FontGrid grid;
    // A taller-than-wide image gets 16 rows and 256 glyphs; otherwise FontGrid's defaults stay.
    if (image_height > image_width) {
        grid.rows = 16;
        grid.glyph_count = 256;
    }
    grid.cell_width = image_width / 16;
    // For example, a 128 × 256 image gives cells 8 wide and 16 high.
    grid.cell_height = image_height / grid.rows;
    return grid;
}

void build_default_font_image(ImageBuffer& image)
{
    prepare_image(image, default_font_width, default_font_height);
    // Only codes 32 to 127 are drawn; lower cells stay as prepare_image left them.
    for (int32_t c = 32; c < 128; ++c) {
        const uint32_t mask = default_glyph_masks[c - 32];
        // For example, code 65 has its cell at x 8 and y 32.
        const int32_t cell_x = c % 16 * default_cell, cell_y = c / 16 * default_cell;
        auto lit = [&](int32_t x, int32_t y) {
            // x and y are cell pixels; the glyph's 5 × 6 bits start at cell pixel (1, 1).
            const int32_t column = x - 1, row = y - 1;
            if (column < 0 || column >= 5 || row < 0 || row >= 6) return false;
            return (mask >> (row * 5 + column) & 1) != 0;
        };
        for (int32_t y = 0; y < default_cell; ++y) {
            for (int32_t x = 0; x < default_cell; ++x) {
                uint8_t* p = image.pixel(cell_x + x, cell_y + y);
                uint8_t value;
                // Lit bits become opaque white. Unlit pixels that touch a lit one get an opaque
                // dark outline of 8, and all other pixels are left untouched.
                if (lit(x, y)) value = 255;
                else if (lit(x - 1, y) || lit(x + 1, y) || lit(x, y - 1) || lit(x, y + 1)) value = 8;
                else continue;
                p[0] = p[1] = p[2] = value;
                p[3] = 255;
            }
        }
    }
}

void build_default_font_glyphs(FontGlyph (&glyphs)[glyphs_per_font])
{
    // Every glyph is 8 wide at its grid column; a 128-wide image gives code 17 u_start 8 / 128 =
    // 0.0625.
    for (int32_t c = 0; c < glyphs_per_font; ++c) {
        FontGlyph& glyph = glyphs[c];
        glyph.left = 0;
        glyph.width = default_cell;
        glyph.u_start = static_cast<float>(c % 16 * default_cell) / default_font_width;
        glyph.u_end = glyph.u_start + static_cast<float>(default_cell) / default_font_width;
    }
}

void compute_font_glyphs(const ImageBuffer& image, int32_t texture_width, FontGlyph (&glyphs)[glyphs_per_font])
{
    const FontGrid grid = font_grid(image.width, image.height);
    // u is measured against the texture width, which can exceed the image width.
    const float texel = 1.0f / static_cast<float>(texture_width);
    for (int32_t c = 0; c < grid.glyph_count; ++c) {
        const int32_t cell_x = c % 16 * grid.cell_width, cell_y = c / 16 * grid.cell_height;
        int32_t first = 0;
        while (first < grid.cell_width && !column_has_ink(image, cell_x + first, cell_y, grid.cell_height)) ++first;
        int32_t left = 0, width = grid.cell_width;
        if (first < grid.cell_width) {
            int32_t last = grid.cell_width - 1;
            while (last > first && !column_has_ink(image, cell_x + last, cell_y, grid.cell_height)) --last;
            left = first;
            width = last - first + 1;
            // One column of spacing, when the cell has room for it.
            if (left + width < grid.cell_width) ++width;
        }
        FontGlyph& glyph = glyphs[c];
        glyph.left = static_cast<uint8_t>(left);
        glyph.width = static_cast<uint8_t>(width);
        glyph.u_start = static_cast<float>(cell_x + left) * texel;
        glyph.u_end = static_cast<float>(cell_x + left + width) * texel;
        // Space (32) is visited before 'j' (106), so this overwrite is the one that stays.
        if (c == 'j') {
            // A space as wide as 'j' reads naturally in proportional text.
            glyphs[int(' ')].width = glyph.width;
            glyphs[int(' ')].u_start = 0;
            glyphs[int(' ')].u_end = static_cast<float>(glyph.width) * texel;
        }
        // In a 128-glyph font the upper half copies the lower half, so bytes 128 to 255 get the
        // same metrics.
        if (grid.glyph_count == 128) glyphs[c + 128] = glyph;
    }
}
