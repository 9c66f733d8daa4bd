// The JPEG reader and writer on pictures the tests compress themselves.
#include "gfx2d/image_jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <vector>

namespace {

// A greyscale JPEG written with the library directly: the engine's writer only writes colour.
std::vector<uint8_t> grey_jpeg(int width, int height, uint8_t (*shade)(int x, int y))
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(width);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) row[x] = shade(x, cinfo.next_scanline);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

uint8_t gradient(int x, int y)
{
    return static_cast<uint8_t>(x * 8 + y * 4);
}

} // namespace

TEST(ImageJpeg, GreyDecodesToOpaqueGrey)
{
    // Width 13 is not a multiple of 4, so packed rows of width bytes must be widened correctly.
    std::vector<uint8_t> file = grey_jpeg(13, 7, gradient);
    ImageBuffer image;
    ASSERT_TRUE(decode_jpeg(file.data(), file.size(), image));
    ASSERT_EQ(image.width, 13);
    ASSERT_EQ(image.height, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            const uint8_t* p = image.pixel(x, y);
            EXPECT_NEAR(p[0], gradient(x, y), 3) << x << "," << y;
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[0], p[2]);
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(ImageJpeg, ColourRoundTripsThroughTheWriter)
{
    ImageBuffer image;
    prepare_image(image, 16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Flat quadrants compress almost losslessly at quality 80; alpha is dropped.
            p[0] = x < 8 ? 220 : 20;
            p[1] = y < 8 ? 200 : 40;
            p[2] = 90;
            p[3] = 17;
        }
    }
    std::vector<uint8_t> file;
    ASSERT_TRUE(encode_jpeg(image, file));
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
    ImageBuffer back;
    ASSERT_TRUE(decode_jpeg(file.data(), file.size(), back));
    ASSERT_EQ(back.width, 16);
    for (int y : {2, 13}) {
        for (int x : {2, 13}) {
            const uint8_t* a = image.pixel(x, y);
            const uint8_t* b = back.pixel(x, y);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(b[c], a[c], 12) << x << "," << y << " channel " << c;
            EXPECT_EQ(b[3], 255);
        }
    }
}

TEST(ImageJpeg, NonJpegBytesFailWithoutEndingTheProcess)
{
    const uint8_t text[] = "certainly not a picture";
    std::vector<uint8_t> file = grey_jpeg(16, 16, gradient);
    ImageBuffer image;
    EXPECT_FALSE(decode_jpeg(text, sizeof text, image));
    EXPECT_FALSE(decode_jpeg(text, 0, image));
    EXPECT_FALSE(decode_jpeg(file.data(), 20, image));   // cut inside the headers
    EXPECT_EQ(image.width, 0);
    EXPECT_FALSE(decode_jpeg(file.data(), file.size(), image, 255));   // above the pixel limit
    EXPECT_TRUE(decode_jpeg(file.data(), file.size(), image, 256));

    ImageBuffer empty;
    EXPECT_FALSE(encode_jpeg(empty, file));
    EXPECT_TRUE(file.empty());
}

// A file whose data ends before its picture is complete is broken, whether it simply stops or
// closes with an end marker early; the library alone would fill the rest with grey.
TEST(ImageJpeg, DataEndingBeforeThePictureFails)
{
    std::vector<uint8_t> file = grey_jpeg(64, 64, gradient);
    ImageBuffer image;
    ASSERT_TRUE(decode_jpeg(file.data(), file.size(), image));
    std::vector<uint8_t> cut(file.begin(), file.begin() + file.size() / 2);
    std::vector<uint8_t> closed_early = cut;
    closed_early.insert(closed_early.end(), {0xFF, 0xD9});
    for (const auto* broken : {&cut, &closed_early}) {
        EXPECT_FALSE(decode_jpeg(broken->data(), broken->size(), image));
        EXPECT_EQ(image.width, 0);
    }
}

// A header that claims 16384 × 16384 pixels over data for 64 × 64: the rows are allocated as they
// are decoded, so the failure costs a few rows, not the gibibyte the header asks for.
TEST(ImageJpeg, AHugeClaimOverLittleDataAllocatesLittle)
{
    std::vector<uint8_t> file = grey_jpeg(64, 64, gradient);
    size_t frame = 0;
    for (size_t i = 2; i + 9 < file.size() && frame == 0; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xC0) frame = i;
    ASSERT_NE(frame, 0u);
    for (size_t field : {frame + 5, frame + 7}) {  // height, then width, big-endian
        file[field] = 0x40;
        file[field + 1] = 0x00;
    }
    ImageBuffer image;
    EXPECT_FALSE(decode_jpeg(file.data(), file.size(), image));
    EXPECT_LT(image.pixels.capacity(), size_t{16} << 20);
}
