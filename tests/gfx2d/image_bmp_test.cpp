// The BMP reader against files the tests assemble byte by byte, and the 24-bit writer.
#include "gfx2d/image_bmp.h"

#include <gtest/gtest.h>

#include <array>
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
    return bits == 16 ? static_cast<uint8_t>((value >> 3) * 255 / 31) : value;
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
    std::vector<uint8_t> v4 = make_bmp(picture, {24, 40, false});
    v4[14] = 108;   // the 108-byte header of later versions
    std::vector<uint8_t> two_bits = make_bmp(picture, {24, 40, false});
    two_bits[28] = 2;
    std::vector<uint8_t> not_bm = make_bmp(picture, {24, 40, false});
    not_bm[1] = 'A';
    ImageBuffer image;
    for (const auto* file : {&v4, &two_bits, &not_bm}) EXPECT_FALSE(decode(*file, image));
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
