// The BMP reader against files the tests assemble byte by byte, and the 24-bit writer.
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_png.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A picture of palette indices; direct-colour files store the palette colours themselves.
struct Picture {
    int width;
    int height;
    std::vector<int> indices;   // top row first
    std::vector<Rgb> palette;
};

struct BmpLayout {
    int bits;
    int info_size;   // 12 or 40
    bool top_down;
};

std::vector<uint8_t> make_bmp(const Picture& picture, const BmpLayout& layout)
{
    const bool paletted = layout.bits <= 8;
    const size_t palette_entries = paletted ? (size_t{1} << layout.bits) : 0;
    const size_t entry_size = layout.info_size == 12 ? 3 : 4;
    const uint32_t offset = static_cast<uint32_t>(14 + layout.info_size + palette_entries * entry_size);
    const int row_size = (picture.width * layout.bits + 31) / 32 * 4;

    std::vector<uint8_t> out = {'B', 'M'};
    put32(out, offset + row_size * picture.height);
    put32(out, 0);
    put32(out, offset);
    put32(out, layout.info_size);
    int stored_height = layout.top_down ? -picture.height : picture.height;
    if (layout.info_size == 12) {
        put16(out, picture.width);
        put16(out, static_cast<uint16_t>(stored_height));
        put16(out, 1);
        put16(out, layout.bits);
    } else {
        put32(out, picture.width);
        put32(out, static_cast<uint32_t>(stored_height));
        put16(out, 1);
        put16(out, layout.bits);
        for (int i = 0; i < 6; ++i) put32(out, 0);
    }
    for (size_t i = 0; i < palette_entries; ++i) {
        Rgb c = i < picture.palette.size() ? picture.palette[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c[2], c[1], c[0]});
        if (entry_size == 4) out.push_back(0);
    }
    for (int r = 0; r < picture.height; ++r) {
        int y = layout.top_down ? r : picture.height - 1 - r;
        std::vector<uint8_t> row(row_size, 0);
        for (int x = 0; x < picture.width; ++x) {
            int index = picture.indices[y * picture.width + x];
            const Rgb& c = picture.palette[index];
            switch (layout.bits) {
            case 1: row[x / 8] |= index << (7 - x % 8); break;
            case 4: row[x / 2] |= x % 2 == 0 ? index << 4 : index; break;
            case 8: row[x] = static_cast<uint8_t>(index); break;
            case 16: {
                uint32_t v = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
                row[x * 2] = v & 0xFF;
                row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            default: {
                int size = layout.bits / 8;
                row[x * size] = c[2];
                row[x * size + 1] = c[1];
                row[x * size + 2] = c[0];
                if (size == 4) row[x * size + 3] = 0x5A;   // ignored by the reader
            }
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// 5 × 3, so 1- and 4-bit rows need padding; every palette index is used somewhere.
Picture test_picture(int colours)
{
    Picture p{5, 3, {}, {}};
    const Rgb base[] = {{0, 0, 0}, {255, 255, 255}, {200, 16, 40}, {8, 120, 248}, {64, 64, 64},
                        {250, 200, 0}, {0, 248, 0}, {100, 50, 25}};
    for (int i = 0; i < colours; ++i) p.palette.push_back(base[i % 8]);
    for (int i = 0; i < 15; ++i) p.indices.push_back((i * 7 + i / 5) % colours);
    return p;
}

uint8_t expected_channel(uint8_t value, int bits)
{
    return bits == 16 ? static_cast<uint8_t>(((value >> 3) * 255 + 15) / 31) : value;  // rounded to the nearest
}

bool decode(const std::vector<uint8_t>& file, ImageBuffer& image, int32_t key = no_colour_key)
{
    return decode_bmp(file.data(), file.size(), key, image);
}

} // namespace

TEST(ImageBmp, DecodesEveryDepthHeaderAndRowOrder)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        for (int info_size : {12, 40}) {
            for (bool top_down : {false, true}) {
                SCOPED_TRACE(std::to_string(bits) + " bits, header " + std::to_string(info_size) +
                             (top_down ? ", top-down" : ", bottom-up"));
                Picture picture = test_picture(bits == 1 ? 2 : 8);
                ImageBuffer image;
                ASSERT_TRUE(decode(make_bmp(picture, {bits, info_size, top_down}), image));
                ASSERT_EQ(image.width, 5);
                ASSERT_EQ(image.height, 3);
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < 5; ++x) {
                        const Rgb& c = picture.palette[picture.indices[y * 5 + x]];
                        const uint8_t* p = image.pixel(x, y);
                        EXPECT_EQ(p[0], expected_channel(c[0], bits)) << x << "," << y;
                        EXPECT_EQ(p[1], expected_channel(c[1], bits)) << x << "," << y;
                        EXPECT_EQ(p[2], expected_channel(c[2], bits)) << x << "," << y;
                        EXPECT_EQ(p[3], 255);
                    }
                }
            }
        }
    }
}

TEST(ImageBmp, FourBitRowsOfWidthFiveTakeFourBytes)
{
    // Assembled by hand: 2 rows of 5 pixels, 3 bytes of nibbles and 1 byte of padding each.
    std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0,
                                 40, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 0};
    file.resize(14 + 40, 0);
    file.insert(file.end(), {0, 0, 0, 0, 255, 255, 255, 0});   // palette: black, white
    file.insert(file.end(), {0x10, 0x10, 0x10, 0xEE});          // bottom row: 1 0 1 0 1
    file.insert(file.end(), {0x01, 0x01, 0x00, 0xEE});          // top row: 0 1 0 1 0
    ImageBuffer image;
    ASSERT_TRUE(decode(file, image));
    const int top[5] = {0, 255, 0, 255, 0};
    const int bottom[5] = {255, 0, 255, 0, 255};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(image.pixel(x, 0)[0], top[x]) << x;
        EXPECT_EQ(image.pixel(x, 1)[0], bottom[x]) << x;
    }
}

TEST(ImageBmp, ColourKeyMakesMatchingPixelsTransparent)
{
    Picture picture{2, 1, {0, 1}, {{255, 0, 128}, {255, 0, 127}}};
    std::vector<uint8_t> file = make_bmp(picture, {24, 40, false});
    ImageBuffer image;
    ASSERT_TRUE(decode(file, image, 0x8000FF));
    EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 0, 127, 255}));
    ASSERT_TRUE(decode(file, image, no_colour_key));
    EXPECT_EQ(image.pixel(0, 0)[3], 255);
}

TEST(ImageBmp, RefusesUnknownHeadersAndDepths)
{
    Picture picture = test_picture(8);
    std::vector<uint8_t> unknown_header = make_bmp(picture, {24, 40, false});
    unknown_header[14] = 66;   // no version of the header has this size
    std::vector<uint8_t> three_bits = make_bmp(picture, {24, 40, false});
    three_bits[28] = 3;
    std::vector<uint8_t> not_bm = make_bmp(picture, {24, 40, false});
    not_bm[1] = 'A';
    ImageBuffer image;
    for (const auto* file : {&unknown_header, &three_bits, &not_bm}) EXPECT_FALSE(decode(*file, image));
}

TEST(ImageBmp, ShortOrHostileFilesFailCleanly)
{
    std::vector<uint8_t> full = make_bmp(test_picture(8), {8, 40, false});
    ImageBuffer image;
    ASSERT_TRUE(decode(full, image));
    // Every prefix lacks part of a header, the palette or the rows.
    for (size_t length = 0; length < full.size(); ++length) {
        std::vector<uint8_t> prefix(full.begin(), full.begin() + length);
        EXPECT_FALSE(decode(prefix, image)) << length;
    }

    std::vector<uint8_t> many_rows = full;
    many_rows[22] = 0xFF;   // height 0x7FFFFF rows
    many_rows[23] = 0xFF;
    many_rows[24] = 0x7F;
    EXPECT_FALSE(decode(many_rows, image));

    std::vector<uint8_t> huge_palette = full;
    huge_palette[10] = 0xFF;   // pixel-data offset far past the end: a palette the file lacks
    huge_palette[12] = 0x10;
    EXPECT_FALSE(decode(huge_palette, image));

    std::vector<uint8_t> wide = full;
    wide[21] = 0x80;   // width negative
    EXPECT_FALSE(decode(wide, image));
}

TEST(ImageBmp, WriterStoresOpaquePixelsAndMarksTheRest)
{
    ImageBuffer image;
    prepare_image(image, 3, 2);
    const uint8_t pixels[6][4] = {{10, 20, 30, 255}, {40, 50, 60, 255}, {1, 2, 3, 128},
                                  {70, 80, 90, 255}, {4, 5, 6, 0},      {100, 110, 120, 255}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 4; ++c) image.pixels[i * 4 + c] = pixels[i][c];

    std::vector<uint8_t> file = encode_bmp(image);
    ASSERT_EQ(file.size(), 54u + 12 * 2);   // rows of 9 bytes padded to 12
    EXPECT_EQ(file[2] | file[3] << 8, 78);
    EXPECT_EQ(file[10], 54);
    EXPECT_EQ(file[14], 40);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(file[38] | file[39] << 8, 10000);
    // Bottom row first, blue-green-red, non-opaque pixels as 255, 0, 128.
    std::vector<uint8_t> rows(file.begin() + 54, file.end());
    EXPECT_EQ(rows, (std::vector<uint8_t>{90, 80, 70, 255, 0, 128, 120, 110, 100, 0, 0, 0,
                                          30, 20, 10, 60, 50, 40, 255, 0, 128, 0, 0, 0}));

    ImageBuffer back;
    ASSERT_TRUE(decode(file, back));
    EXPECT_EQ(back.pixel(1, 0)[0], 40);
    EXPECT_EQ(back.pixel(2, 0)[0], 128);
    EXPECT_EQ(back.pixel(2, 0)[2], 255);
}

TEST(ImageBmp, DecoderReusesALargeEnoughBuffer)
{
    ImageBuffer image;
    ASSERT_TRUE(decode(make_bmp(test_picture(8), {24, 40, false}), image));
    const uint8_t* memory = image.pixels.data();
    Picture small{2, 2, {0, 1, 1, 0}, {{1, 2, 3}, {4, 5, 6}}};
    ASSERT_TRUE(decode(make_bmp(small, {24, 40, false}), image));
    EXPECT_EQ(image.pixels.data(), memory);
    EXPECT_EQ(image.pixel(1, 0)[0], 4);
}

namespace {

// A BMP from its parts, for the header forms and compressions make_bmp does not write: the
// 40-byte header (and, for info_size above 40, its longer forms) with the given fields; masks go
// after a 40-byte header when the compression asks for them, inside the longer ones otherwise.
struct BmpParts {
    int info_size = 40;
    int32_t width = 1;
    int32_t height = 1;
    int bits = 24;
    uint32_t compression = 0;
    std::array<uint32_t, 4> masks{};
    std::vector<Rgb> palette;
    std::vector<uint8_t> pixels;
    uint32_t colours_used = 0;
    uint16_t planes = 1;
    int32_t density[2] = {2835, 2835};
    uint32_t colour_space = 0;  // headers of 108 bytes and more
};

std::vector<uint8_t> assemble(const BmpParts& parts)
{
    std::vector<uint8_t> header;
    put32(header, parts.info_size);
    put32(header, static_cast<uint32_t>(parts.width));
    put32(header, static_cast<uint32_t>(parts.height));
    put16(header, parts.planes);
    put16(header, parts.bits);
    put32(header, parts.compression);
    put32(header, static_cast<uint32_t>(parts.pixels.size()));
    put32(header, static_cast<uint32_t>(parts.density[0]));
    put32(header, static_cast<uint32_t>(parts.density[1]));
    put32(header, parts.colours_used);
    put32(header, 0);
    int masks_after = parts.info_size > 40 ? 0 : parts.compression == 3 ? 3 : parts.compression == 6 ? 4 : 0;
    int masks_inside = parts.info_size >= 56 ? 4 : parts.info_size == 52 ? 3 : 0;
    for (int i = 0; i < masks_inside + masks_after; ++i) put32(header, parts.masks[i]);
    if (parts.info_size >= 108) put32(header, parts.colour_space);
    if (parts.info_size > 40) header.resize(parts.info_size, 0);  // colour space fields: zero
    for (const Rgb& c : parts.palette) header.insert(header.end(), {c[2], c[1], c[0], 0});

    std::vector<uint8_t> out = {'B', 'M'};
    uint32_t offset = static_cast<uint32_t>(14 + header.size());
    put32(out, offset + static_cast<uint32_t>(parts.pixels.size()));
    put32(out, 0);
    put32(out, offset);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), parts.pixels.begin(), parts.pixels.end());
    return out;
}

using Rgba = std::array<uint8_t, 4>;

Rgba pixel_at(const ImageBuffer& image, int x, int y)
{
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// Direct colour through masks: the 5-6-5 layout, 32-bit fields in any order, alpha where a mask
// gives it, in the 40-byte header and its longer forms. One row of two pixels each.
TEST(ImageBmp, BitFieldMasksInEveryHeaderForm)
{
    struct Case {
        const char* name;
        int info_size;
        int bits;
        uint32_t compression;
        std::array<uint32_t, 4> masks;
        uint32_t pixels[2];
        Rgba expected[2];
    } cases[] = {
        {"5-6-5", 40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, {0xF800, 0x8410}, {{255, 0, 0, 255}, {132, 130, 132, 255}}},
        {"5-6-5 in 56", 56, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, {0x07E0, 0x001F}, {{0, 255, 0, 255}, {0, 0, 255, 255}}},
        {"4-4-4-4", 124, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x8421, 0x0FFF}, {{68, 34, 17, 136}, {255, 255, 255, 0}}},
        {"32 fields", 40, 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00, 0}, {0x11223344, 0xFF0000FF},
         {{0x11, 0x22, 0x33, 255}, {0xFF, 0, 0, 255}}},
        {"32 with alpha", 108, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {0x80102030, 0x00FFFFFF},
         {{0x10, 0x20, 0x30, 0x80}, {255, 255, 255, 0}}},
        {"alpha fields", 40, 32, 6, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}, {0x332211FF, 0x00000000},
         {{0x11, 0x22, 0x33, 255}, {0, 0, 0, 0}}},
        {"10-10-10", 52, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}, {0x3FF00000, 0x00080200},
         {{255, 0, 0, 255}, {0, 128, 128, 255}}},
        // Plain compression keeps fixed channels and no alpha, whatever masks a long header holds.
        {"plain 32 in 124", 124, 32, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {0x00112233, 0x7F445566},
         {{0x11, 0x22, 0x33, 255}, {0x44, 0x55, 0x66, 255}}},
        {"plain 16 in 108", 108, 16, 0, {0xF800, 0x07E0, 0x001F, 0}, {0x7C00, 0x001F}, {{255, 0, 0, 255}, {0, 0, 255, 255}}},
    };
    for (const Case& c : cases) {
        BmpParts parts;
        parts.info_size = c.info_size;
        parts.width = 2;
        parts.bits = c.bits;
        parts.compression = c.compression;
        parts.masks = c.masks;
        for (uint32_t value : c.pixels) {
            put16(parts.pixels, value & 0xFFFF);
            if (c.bits == 32) put16(parts.pixels, value >> 16);
        }
        parts.pixels.resize((parts.pixels.size() + 3) & ~size_t{3}, 0);
        ImageBuffer image;
        ASSERT_TRUE(decode(assemble(parts), image)) << c.name;
        EXPECT_EQ(pixel_at(image, 0, 0), c.expected[0]) << c.name;
        EXPECT_EQ(pixel_at(image, 1, 0), c.expected[1]) << c.name;
    }
}

// Run-length rows with every code: runs, literal runs with their padding, end of row, a move,
// end of picture. Rows are stored bottom first; pixels no code reaches stay transparent.
TEST(ImageBmp, RunLengthRowsWithEveryCode)
{
    const std::vector<Rgb> palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    const Rgba none{0, 0, 0, 0}, black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        const char* name;
        uint32_t compression;
        int bits;
        std::vector<uint8_t> data;
        Rgba expected[3][5];  // top row first
    } cases[] = {
        {"RLE8", 1, 8,
         {3, 1, 0, 0,              // bottom row: three red, end of row
          0, 3, 2, 3, 0, 0,        // literal green, blue, black, padded to an even count
          0, 2, 1, 1,              // move right 1 and up 1 from (3, 1)
          1, 2,                    // one green at (4, 2)
          0, 1},                   // end of picture
         {{none, none, none, none, green}, {green, blue, black, none, none}, {red, red, red, none, none}}},
        {"RLE4", 2, 4,
         {5, 0x12, 0, 0,           // bottom row: red green red green red
          0, 3, 0x31, 0x20,        // literal blue, red, green: two bytes, already 16-bit aligned
          0, 2, 0, 1,              // up one row from (3, 1)
          2, 0x33,                 // two blue at (3, 2)
          0, 1},
         {{none, none, none, blue, blue}, {blue, red, green, none, none}, {red, green, red, green, red}}},
    };
    for (const Case& c : cases) {
        BmpParts parts;
        parts.width = 5;
        parts.height = 3;
        parts.bits = c.bits;
        parts.compression = c.compression;
        parts.palette = palette;
        parts.colours_used = 4;
        parts.pixels = c.data;
        ImageBuffer image;
        ASSERT_TRUE(decode(assemble(parts), image)) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel_at(image, x, y), c.expected[y][x]) << c.name << " " << x << "," << y;
    }
}

// Files that contradict themselves, or whose colours need a profile this reader cannot apply, are
// refused whole, with no picture left behind.
TEST(ImageBmp, RefusesContradictoryFiles)
{
    auto paletted = [] {
        BmpParts parts;
        parts.width = 4;
        parts.bits = 8;
        parts.palette = {{1, 2, 3}, {4, 5, 6}};
        parts.colours_used = 2;
        parts.pixels = {0, 1, 0, 1};
        return parts;
    };
    auto rle = [&] {
        BmpParts parts = paletted();
        parts.compression = 1;
        parts.pixels = {4, 1, 0, 1};
        return parts;
    };
    auto fields = [] {
        BmpParts parts;
        parts.bits = 16;
        parts.compression = 3;
        parts.masks = {0xF800, 0x07E0, 0x001F, 0};
        parts.pixels = {0, 0, 0, 0};
        return parts;
    };
    struct Case {
        const char* name;
        BmpParts parts;
    } cases[] = {
        {"index past the palette", paletted()}, {"more colours than the depth has", paletted()},
        {"two planes", paletted()},             {"absurd densities", paletted()},
        {"negative density", paletted()},       {"run past the row", rle()},
        {"no end code", rle()},                 {"move past the top", rle()},
        {"top-down runs", rle()},               {"overlapping masks", fields()},
        {"no red bits", fields()},              {"broken mask", fields()},
        {"mask past 16 bits", fields()},        {"embedded JPEG", fields()},
        {"fields at 24 bits", fields()},        {"embedded colour profile", fields()},
        {"linked colour profile", fields()},
    };
    cases[0].parts.pixels[3] = 2;
    cases[1].parts.colours_used = 257;
    cases[2].parts.planes = 2;
    cases[3].parts.density[0] = 30000000;
    cases[3].parts.density[1] = 3;
    cases[4].parts.density[1] = -2835;
    cases[5].parts.pixels = {5, 1, 0, 1};
    cases[6].parts.pixels = {4, 1, 0, 0};
    cases[7].parts.pixels = {0, 2, 0, 2, 0, 1};
    cases[8].parts.height = -1;
    cases[9].parts.masks = {0xF800, 0x0FE0, 0x001F, 0};
    cases[10].parts.masks[0] = 0;
    cases[11].parts.masks[1] = 0x0720;
    cases[12].parts.masks[0] = 0x1F0000;
    cases[13].parts.compression = 4;
    cases[14].parts.bits = 24;
    for (int i : {15, 16}) cases[i].parts.info_size = 124;
    cases[15].parts.colour_space = 0x4D424544;  // "MBED": the colours mean what a profile says
    cases[16].parts.colour_space = 0x4C494E4B;  // "LINK"
    for (const Case& c : cases) {
        ImageBuffer image;
        EXPECT_FALSE(decode(assemble(c.parts), image)) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
    }

    // A file shorter than its header's file size was cut off; an image size past the data too.
    std::vector<uint8_t> file = assemble(paletted());
    ImageBuffer image;
    ASSERT_TRUE(decode(file, image));
    std::vector<uint8_t> longer_claim = file;
    longer_claim[2] += 1;
    std::vector<uint8_t> image_size_past_end = file;
    image_size_past_end[34] += 1;
    EXPECT_FALSE(decode(longer_claim, image));
    EXPECT_FALSE(decode(image_size_past_end, image));
}

namespace {

std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Same size and, channel by channel, within 1 of the reference (references round some channel
// widths the other way); a pixel transparent in both matches whatever its colour.
bool same_picture(const ImageBuffer& image, const ImageBuffer& reference)
{
    if (image.width != reference.width || image.height != reference.height) return false;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        if (image.pixels[i + 3] == 0 && reference.pixels[i + 3] == 0) continue;
        for (size_t c = 0; c < 4; ++c)
            if (std::abs(image.pixels[i + c] - reference.pixels[i + c]) > 1) return false;
    }
    return true;
}

// The references a suite image may match: those named after it (with any "-variant" suffix),
// and the one its family shares (a questionable file may be read as its plain form).
std::vector<std::string> reference_candidates(const std::string& directory, const std::string& stem)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::string name = entry.path().stem().string();
        if (name == stem || name.rfind(stem + "-", 0) == 0) found.push_back(entry.path().string());
    }
    static const std::pair<const char*, const char*> families[] = {
        {"pal1", "pal1"},   {"pal4", "pal4"},   {"pal8", "pal8"},     {"rgb16-565", "rgb16-565"},
        {"rgb16", "rgb16"}, {"rgb24", "rgb24"}, {"rgb32", "rgb24"},   {"rgba32", "rgba32"},
    };
    for (const auto& [prefix, reference] : families) {
        if (stem.rfind(prefix, 0) != 0) continue;
        found.push_back(directory + "/" + reference + ".png");
        break;
    }
    return found;
}

}  // namespace

// The public BMP suite, when the shared test data is there: every good image decodes to its
// reference picture, a questionable one matches a reference or is refused, a bad one is refused.
TEST(ImageBmp, SuiteImagesMatchTheirReferences)
{
    const std::string archive = std::string(MARLUNE_SOURCE_DIR) + "/../shared/testdata/bmpsuite-images.tar.xz";
    if (!std::filesystem::exists(archive)) GTEST_SKIP() << "no BMP suite at " << archive;
    const std::string directory = make_private_directory();
    ASSERT_FALSE(directory.empty());
    ASSERT_EQ(std::system(("tar -xJf '" + archive + "' -C '" + directory + "'").c_str()), 0);
    const std::string references = directory + "ref";

    int decoded = 0;
    for (const char* group : {"g", "q", "b", "x"}) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(directory + group)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            SCOPED_TRACE(std::string(group) + "/" + path.filename().string());
            std::vector<uint8_t> bytes = file_bytes(path.string());
            ImageBuffer image;
            bool ok = decode_bmp(bytes.data(), bytes.size(), no_colour_key, image);
            if (group[0] == 'b' || group[0] == 'x') {
                EXPECT_FALSE(ok);
                continue;
            }
            if (group[0] == 'g') {
                EXPECT_TRUE(ok);
            }
            if (!ok) continue;
            ++decoded;
            std::vector<std::string> candidates = reference_candidates(references, path.stem().string());
            bool matched = false;
            for (const std::string& candidate : candidates) {
                std::vector<uint8_t> png = file_bytes(candidate);
                ImageBuffer reference;
                ASSERT_TRUE(decode_png(png.data(), png.size(), no_colour_key, reference, candidate.c_str()));
                matched = matched || same_picture(image, reference);
            }
            EXPECT_TRUE(matched) << "decoded to a picture that matches none of " << candidates.size() << " references";
        }
    }
    EXPECT_GT(decoded, 27);
}
