// Which reader takes which bytes, and which writer a file name picks.
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_file.h"
#include "gfx2d/image_jpeg.h"
#include "gfx2d/image_png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// 16 × 8: the key colour on the left half, a plain colour on the right (flat halves survive JPEG).
ImageBuffer keyed_picture()
{
    ImageBuffer image;
    prepare_image(image, 16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = image.pixel(x, y);
            // Both colours are opaque, and columns 0 to 7 take the keyed colour while columns 8 to
            // 15 take the plain one.
            const uint8_t keyed[4] = {255, 0, 128, 255}, plain[4] = {30, 60, 90, 255};
            std::copy(x < 8 ? keyed : plain, (x < 8 ? keyed : plain) + 4, p);
        }
    }
    return image;
}

} // namespace

TEST(ImageFile, FormatFollowsTheName)
{
    // The table sets the naming rules: ".png" in any letter case picks PNG, but a bare "png" or
    // "xpng" does not. A name ending in "jpg" picks JPEG even without a dot. ".jpeg", other names
    // and the empty name fall back to BMP, and only the last entry gives none.
    struct Case {
        const char* name;
        ImageFileFormat format;
    } cases[] = {
        {"a.png", ImageFileFormat::png},     {"A.PnG", ImageFileFormat::png},  {"png", ImageFileFormat::bmp},
        {"xpng", ImageFileFormat::bmp},      {"b.jpg", ImageFileFormat::jpeg}, {"B.JPG", ImageFileFormat::jpeg},
        {"photojpg", ImageFileFormat::jpeg}, {"c.jpeg", ImageFileFormat::bmp}, {"d.bmp", ImageFileFormat::bmp},
        {"e", ImageFileFormat::bmp},         {"", ImageFileFormat::bmp},       {"mem://  10.   1", ImageFileFormat::none},
    };
    for (const Case& c : cases) EXPECT_EQ(image_format_for_name(c.name), c.format) << c.name;
}

TEST(ImageFile, EveryWrittenFormatDecodesBackThroughTheChain)
{
    const ImageBuffer picture = keyed_picture();
    for (const char* name : {"out.bmp", "out.png", "out.jpg"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(encode_image_for_name(name, picture, bytes));
        ImageBuffer image;
        // Each format goes through the one decode_image_bytes call with the same key, so the
        // differences asserted below come from the format alone.
        ASSERT_TRUE(decode_image_bytes(bytes.data(), bytes.size(), 0x8000FF, image, name));
        ASSERT_EQ(image.width, 16);
        ASSERT_EQ(image.height, 8);
        // The BMP comes back keyed to transparent; PNG keeps RGBA as written; JPEG has no key.
        const std::string format = name + 4;
        // Pixel (2, 4) lies in the keyed left half, so only BMP brings its alpha back as 0.
        EXPECT_EQ(image.pixel(2, 4)[3], format == "bmp" ? 0 : 255);
        // Pixel (13, 4) lies in the plain half, whose green is 60. JPEG may drift by up to 8, and
        // the other formats must match exactly.
        EXPECT_NEAR(image.pixel(13, 4)[1], 60, format == "jpg" ? 8 : 0);
    }
    // The vector starts non-empty so the next check can show that a failed encode clears it rather
    // than leaving old bytes behind.
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(encode_image_for_name("mem://  10.   1", picture, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(ImageFile, FontsTakeOnlyBmpAndPng)
{
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(encode_jpeg(keyed_picture(), jpeg));
    ImageBuffer image;
    // The font reader refuses these JPEG bytes even though the general reader accepts them on the
    // next line, so the refusal comes from the format, not from bad data.
    EXPECT_FALSE(decode_font_bytes(jpeg.data(), jpeg.size(), 0, image, "font.jpg"));
    EXPECT_TRUE(decode_image_bytes(jpeg.data(), jpeg.size(), 0, image, "font.jpg"));
    const uint8_t junk[] = {'B', 'M', 0x89, 'P', 'N', 'G', 0xFF, 0xD8};
    // No reader in the chain accepts these eight bytes, so the whole chain returns false.
    EXPECT_FALSE(decode_image_bytes(junk, sizeof junk, 0, image, "junk"));
}
