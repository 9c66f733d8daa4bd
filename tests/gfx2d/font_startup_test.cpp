// Start-up puts the built-in font in font 0 unless a "smalfont" file lies beside the program.
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_png.h"
#include "texture_fixture.h"

#include <filesystem>

namespace {

// A 256 × 128 font (cells of 16 × 16) whose 'A' and 'B' are inked in their first 3 columns.
ImageBuffer font_picture()
{
    ImageBuffer image;
    prepare_image(image, 256, 128);
    for (int c : {'A', 'B'})
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 16; ++y) {
                uint8_t* p = image.pixel(c % 16 * 16 + x, c / 16 * 16 + y);
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    return image;
}

// The program runs from its own folder, which is where a loose default font is looked for.
std::string run_beside(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    std::string dir = make_private_directory();
    std::filesystem::copy_file(test_program_path("font_startup"), dir + "font_startup");
    std::filesystem::permissions(dir + "font_startup", std::filesystem::perms::owner_all);
    for (const auto& [name, bytes] : files) write_bytes(dir + name, bytes);
    ChildResult result = run_child(dir + "font_startup");
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    return result.output;
}

} // namespace

TEST(FontStartup, BuiltInFontOrTheSmallFontFile)
{
    std::vector<uint8_t> png;
    ASSERT_TRUE(encode_png(font_picture(), png));
    ImageBuffer on_black = font_picture();
    for (size_t i = 3; i < on_black.pixels.size(); i += 4) on_black.pixels[i] = 255;
    const std::vector<uint8_t> bmp = encode_bmp(on_black);

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        const char* line;
    } cases[] = {
        {"nothing beside", {}, "font 0: cells 8 x 8, \"AB\" 16 wide\n"},
        {"png", {{"smalfont.png", png}}, "font 0: cells 16 x 16, \"AB\" 8 wide\n"},
        {"bmp", {{"smalfont.bmp", bmp}}, "font 0: cells 16 x 16, \"AB\" 8 wide\n"},
        // The PNG is taken first; one that no reader accepts leaves the built-in font.
        {"broken png before a good bmp", {{"smalfont.png", {1, 2, 3}}, {"smalfont.bmp", bmp}},
         "font 0: cells 8 x 8, \"AB\" 16 wide\n"},
    };
    for (const Case& c : cases) {
        const std::string output = run_beside(c.files);
        EXPECT_NE(output.find(c.line), std::string::npos) << c.name << ": " << output;
    }
}
