// Text on a real OpenGL context: the built-in font read back from the screen, the vertex buffer
// and text in the 3D view.
#include "font_fixture.h"

#include <string>

using Fonts = TextureTest;

TEST_F(Fonts, BuiltInFontLightsExactlyTheGlyphPixels)
{
    BuildDefaultFont(*device, 0);
    engine.current_font = 0;
    print_text("T", 10, 20, 0);
    expect_default_glyph('T', 10, 20);
    for (int y = 18; y < 30; ++y) {
        EXPECT_EQ(screen_pixel(9, y), black) << y;
        EXPECT_EQ(screen_pixel(18, y), black) << y;
    }
    // A fractional position is rounded up to the next whole pixel.
    glClear(GL_COLOR_BUFFER_BIT);
    print_text("@", 10.2, 40.7, 0);
    expect_default_glyph('@', 11, 41);

    // Two glyphs side by side, then a byte 128 that ends text in a 128-character font.
    glClear(GL_COLOR_BUFFER_BIT);
    print_text("AB\x80" "C", 30, 30, 1);
    expect_default_glyph('A', 30, 30);
    expect_default_glyph('B', 38, 30);
    for (int x = 46; x < 54; ++x)
        for (int y = 30; y < 38; ++y) EXPECT_EQ(screen_pixel(x, y), black) << x << "," << y;
}

TEST_F(Fonts, FirstFreeFontAndTheVertexBuffer)
{
    for (int font = 0; font < font_count; ++font) device->DeleteSlot(65504 + font);
    EXPECT_EQ(first_free_font(), 0);
    BuildDefaultFont(*device, 0);
    BuildDefaultFont(*device, 1);
    EXPECT_EQ(first_free_font(), 2);

    engine.current_font = 0;
    print_text("x", 0, 0, 0);
    EXPECT_EQ(device->text_vertex_capacity, 512);
    EXPECT_EQ(device->text_vertex_count, 4);
    print_text(std::string(200, 'x').c_str(), 0, 0, 0);   // 800 vertices
    EXPECT_EQ(device->text_vertex_capacity, 896);
    EXPECT_EQ(device->text_vertex_count, 800);
    print_text("xy", 0, 0, 0);
    EXPECT_EQ(device->text_vertex_capacity, 896);   // never shrinks
    device->DeleteSlot(65504 + 1);
}

TEST_F(Fonts, TextInThe3DView)
{
    BuildDefaultFont(*device, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Size 0: fixed-width screen text centred on the projected point, its top 8 pixels above it.
    // The origin projects to the window's centre (80, 60).
    DrawText3D(*device, 0, "T", 0, 0, 0, 0);
    expect_default_glyph('T', 80 - 4, 60 - 8);
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(projection[0], 1.0f);   // restored

    // A size: square glyphs of size × 8 world units, centred on the point. With a projection of
    // one unit per pixel (y up), "T" at (40, 30) covers window x 36..43 and, counted up, y 30..37.
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 160, 0, 120, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
    DrawText3D(*device, 0, "T", 40, 30, 0, 1);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glDisable(GL_CULL_FACE);
    expect_default_glyph('T', 36, 120 - 38);
}
