// The PNG reader against files the tests write with libpng, and the RGBA writer.
#include "gfx2d/image_png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct PngFixture {
    int width = 0;
    int height = 0;
    int colour_type = PNG_COLOR_TYPE_RGB;
    int bit_depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<std::vector<uint8_t>> rows;   // packed as the PNG stores them
    std::vector<png_color> palette;
    std::vector<uint8_t> palette_alpha;       // tRNS for palette images
    bool rgb_transparent = false;             // tRNS for RGB images
    png_color_16 transparent{};
};

PngFixture fixture(int width, int height, int colour_type, int bit_depth, int interlace = PNG_INTERLACE_NONE)
{
    PngFixture f;
    f.width = width;
    f.height = height;
    f.colour_type = colour_type;
    f.bit_depth = bit_depth;
    f.interlace = interlace;
    return f;
}

void append_bytes(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

std::vector<uint8_t> write_png(const PngFixture& f)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "fixture writer failed";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append_bytes, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.bit_depth, f.colour_type, f.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty()) png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    if (!f.palette_alpha.empty())
        png_set_tRNS(png, info, f.palette_alpha.data(), static_cast<int>(f.palette_alpha.size()), nullptr);
    if (f.rgb_transparent) png_set_tRNS(png, info, nullptr, 0, &f.transparent);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : f.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> pixels_of(const ImageBuffer& image)
{
    return std::vector<uint8_t>(image.pixels.begin(), image.pixels.begin() + image.width * image.height * 4);
}

constexpr int32_t default_key = 0x8000FF;

struct DecodeCase {
    std::string name;
    PngFixture fixture;
    std::vector<uint8_t> expected;   // RGBA, top row first
};

std::vector<DecodeCase> decode_cases()
{
    std::vector<DecodeCase> cases;
    {
        PngFixture f = fixture(2, 1, PNG_COLOR_TYPE_PALETTE, 8);
        f.palette = {{255, 0, 128}, {10, 20, 30}};
        f.rows = {{0, 1}};
        // The keyed colour comes from the palette, so the key applies after expansion to RGB.
        cases.push_back({"palette", f, {0, 0, 0, 0, 10, 20, 30, 255}});
    }
    {
        PngFixture f = fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 2);
        f.palette = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        f.palette_alpha = {0, 128};
        f.rows = {{0b00011000}};
        // The transparency chunk gives alpha (entries past it are opaque) and no key applies.
        cases.push_back({"palette with transparency", f, {1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255}});
    }
    {
        PngFixture f = fixture(2, 2, PNG_COLOR_TYPE_GRAY, 8);
        f.rows = {{0, 77}, {200, 255}};
        cases.push_back({"grey", f, {0, 0, 0, 255, 77, 77, 77, 255, 200, 200, 200, 255, 255, 255, 255, 255}});
    }
    {
        PngFixture f = fixture(4, 1, PNG_COLOR_TYPE_GRAY, 2);
        f.rows = {{0b00011011}};
        cases.push_back({"grey of 2 bits", f, {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}});
    }
    {
        PngFixture f = fixture(3, 1, PNG_COLOR_TYPE_GRAY, 1);
        f.rows = {{0b10100000}};
        cases.push_back({"grey of 1 bit", f, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
    }
    {
        PngFixture f = fixture(2, 1, PNG_COLOR_TYPE_RGB, 16);
        f.rows = {{0xFF, 0x01, 0x00, 0xFF, 0x80, 0x7F, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
        // 16-bit samples keep their high byte; the first pixel is the key colour after reduction.
        cases.push_back({"16-bit RGB", f, {0, 0, 0, 0, 0x12, 0x56, 0x9A, 255}});
    }
    {
        PngFixture f = fixture(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8);
        f.rows = {{255, 0, 128, 255, 1, 2, 3, 4}};
        cases.push_back({"RGBA keeps the key colour", f, {255, 0, 128, 255, 1, 2, 3, 4}});
    }
    {
        PngFixture f = fixture(2, 1, PNG_COLOR_TYPE_RGB, 8);
        f.rows = {{9, 8, 7, 6, 5, 4}};
        f.rgb_transparent = true;
        f.transparent.red = 9;
        f.transparent.green = 8;
        f.transparent.blue = 7;
        cases.push_back({"RGB with a transparent colour", f, {9, 8, 7, 0, 6, 5, 4, 255}});
    }
    {
        // Adam7 spreads an 8 × 8 picture over seven passes.
        PngFixture f = fixture(8, 8, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_ADAM7);
        std::vector<uint8_t> expected;
        for (int y = 0; y < 8; ++y) {
            f.rows.emplace_back();
            for (int x = 0; x < 8; ++x) {
                uint8_t g = static_cast<uint8_t>(y * 8 + x);
                f.rows.back().push_back(g);
                expected.insert(expected.end(), {g, g, g, 255});
            }
        }
        cases.push_back({"interlaced", f, expected});
    }
    return cases;
}

} // namespace

TEST(ImagePng, DecodesEveryAcceptedLayout)
{
    for (const DecodeCase& c : decode_cases()) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = write_png(c.fixture);
        ImageBuffer image;
        ASSERT_TRUE(decode_png(file.data(), file.size(), default_key, image, "fixture.png"));
        EXPECT_EQ(image.width, c.fixture.width);
        EXPECT_EQ(image.height, c.fixture.height);
        EXPECT_EQ(pixels_of(image), c.expected);
    }
}

TEST(ImagePng, RefusesGreyWithAlphaAndBrokenFiles)
{
    PngFixture grey_alpha = fixture(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8);
    grey_alpha.rows = {{10, 20}};
    std::vector<uint8_t> file = write_png(grey_alpha);
    ImageBuffer image;
    EXPECT_FALSE(decode_png(file.data(), file.size(), default_key, image, "ga.png"));

    PngFixture rgb = fixture(16, 16, PNG_COLOR_TYPE_RGB, 8);
    rgb.rows.assign(16, std::vector<uint8_t>(48, 7));
    std::vector<uint8_t> good = write_png(rgb);
    ASSERT_TRUE(decode_png(good.data(), good.size(), default_key, image, "good.png"));
    for (size_t length : {size_t{0}, size_t{3}, size_t{8}, size_t{20}, size_t{40}, good.size() - 20}) {
        EXPECT_FALSE(decode_png(good.data(), length, default_key, image, "cut.png")) << length;
    }
    std::vector<uint8_t> corrupt = good;
    corrupt[good.size() / 2] ^= 0xFF;   // inside the image data: the checksum fails
    EXPECT_FALSE(decode_png(corrupt.data(), corrupt.size(), default_key, image, "bad.png"));
    EXPECT_EQ(image.width, 0);
}

TEST(ImagePng, RefusesPicturesAboveThePixelLimit)
{
    PngFixture f = fixture(64, 64, PNG_COLOR_TYPE_GRAY, 8);
    f.rows.assign(64, std::vector<uint8_t>(64, 1));
    std::vector<uint8_t> file = write_png(f);
    ImageBuffer image;
    EXPECT_FALSE(decode_png(file.data(), file.size(), default_key, image, "big.png", 64 * 63));
    EXPECT_TRUE(decode_png(file.data(), file.size(), default_key, image, "big.png", 64 * 64));
}

// 16384 × 16384 RGBA in a file of a few dozen bytes: more rows than its data could expand to, so
// nothing is allocated for them.
TEST(ImagePng, AHeaderClaimingMoreThanTheDataCanHoldAllocatesNothing)
{
    PngFixture f = fixture(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8);
    f.rows = {{1, 2, 3, 4}};
    std::vector<uint8_t> file = write_png(f);
    ASSERT_GT(file.size(), 33u);
    for (size_t field : {16, 20}) {  // width, height: big-endian in the header chunk
        file[field + 2] = 0x40;
        file[field + 3] = 0x00;
    }
    uint32_t crc = static_cast<uint32_t>(crc32(0, file.data() + 12, 17));
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    ImageBuffer image;
    EXPECT_FALSE(decode_png(file.data(), file.size(), default_key, image, "claims.png"));
    EXPECT_EQ(image.pixels.capacity(), 0u);
}

namespace {

// Caps this process's address space a little above what it uses now.
void limit_memory_to_current_plus(size_t headroom)
{
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + headroom;
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace

// Out of memory is an ordinary failure of a picture command: nothing throws, and no handler is
// left behind by a jump out of it. Each case runs in a child process under a memory cap.
TEST(ImageMemoryDeathTest, RunningOutOfMemoryFailsWithoutThrowing)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The sanitizer's allocator ends the process where the real one throws bad_alloc, and its own
    // mappings need the address space the cap takes away: this failure cannot be staged under it.
    GTEST_SKIP() << "running out of memory cannot be staged under AddressSanitizer";
#endif
#endif
    EXPECT_EXIT(
        {
            limit_memory_to_current_plus(size_t{64} << 20);
            ImageBuffer image;
            bool ok = prepare_image(image, 32767, 8192);
            std::exit(!ok && image.width == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            ImageBuffer noise;
            prepare_image(noise, 2048, 2048);
            std::mt19937 generator(1);
            for (uint8_t& byte : noise.pixels) byte = static_cast<uint8_t>(generator());
            limit_memory_to_current_plus(size_t{8} << 20);
            std::vector<uint8_t> out;
            bool ok = encode_png(noise, out);
            std::exit(!ok && out.empty() && std::current_exception() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ImagePng, WriterRoundTripsRgba)
{
    ImageBuffer image;
    prepare_image(image, 3, 2);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 11);
    std::vector<uint8_t> file;
    ASSERT_TRUE(encode_png(image, file));
    ImageBuffer back;
    // An RGBA file is copied as it is, so even the key colour would survive.
    ASSERT_TRUE(decode_png(file.data(), file.size(), default_key, back, "out.png"));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);

    ImageBuffer empty;
    EXPECT_FALSE(encode_png(empty, file));
    EXPECT_TRUE(file.empty());
}
