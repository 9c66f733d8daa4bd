// Texture slots on a real OpenGL context: slot sizes, what the textures hold, binding, pixel
// arrays and reading back.
#include "gfx2d/gl_extensions.h"
#include "gfx2d/image_texels.h"
#include "gfx2d/read_sprite.h"
#include "texture_fixture.h"

#include <string>
#include <vector>

using TextureStore = TextureTest;

TEST_F(TextureStore, SlotSizesAndScales)
{
    // Each case stores into slot 5 again, so every pass also checks that a reused slot takes the
    // new sizes. Texture sides are the next power of two, never below 16. The scales are the image
    // side over the texture side: for 100 × 40 that is 100 / 128 = 0.78125 and 40 / 64 = 0.625.
    struct Case {
        int width, height, texture_width, texture_height;
        float u, v;
    } cases[] = {{1, 1, 16, 16, 1 / 16.0f, 1 / 16.0f}, {100, 40, 128, 64, 0.78125f, 0.625f}, {16, 17, 16, 32, 1, 17 / 32.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(array_to_sprite(pixel_array(std::vector<uint32_t>(c.width * c.height, rgba(1, 2, 3, 255))), 5,
                                    c.width, c.height));
        const TextureSlot& slot = device->slots[5];
        EXPECT_EQ(slot.width, c.width);
        EXPECT_EQ(slot.height, c.height);
        EXPECT_EQ(slot.texture_width, c.texture_width);
        EXPECT_EQ(slot.texture_height, c.texture_height);
        EXPECT_FLOAT_EQ(slot.u_scale, c.u);
        EXPECT_FLOAT_EQ(slot.v_scale, c.v);
        EXPECT_NE(slot.texture, 0u);
        EXPECT_NE(slot.mipmapped_texture, 0u);
        int32_t width = 0, height = 0;
        // sprite_size reports the image size, not the padded texture size.
        sprite_size(5, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    device->DeleteSlot(5);
}

TEST_F(TextureStore, TextureHoldsTheImageBottomRowFirstWithBledEdges)
{
    // 4 × 4 with a transparent centre column: bleeding fills it from the opaque inner texels.
    ImageBuffer image = picture(4, 4, [](int x, int y) {
        // Column 2 is transparent and column 3 has red 110. Blue rises by 10 per row, so flipped
        // rows cannot match by chance.
        return x == 2 ? rgba(0, 0, 0, 0) : rgba(10 + 100 * (x == 3), 50, 10 * y, 255);
    });
    // The final false stores colours; the true in NormalMapsAndFontSlots stores a normal map
    // instead.
    ASSERT_TRUE(StoreImageInSlot(*device, 14, image, false));
    // The expected texels come from the same preparation helpers the store uses, so the test
    // checks upload order rather than hand-written values.
    ImageBuffer texels;
    copy_to_texels(image, {0, 0, 4, 4}, texels);
    bleed_edges(texels);

    ImageBuffer back;
    ASSERT_TRUE(ReadSprite(*device, 14, back));
    ASSERT_EQ(back.width, 4);
    // Texture row r holds image row 3 - r; every texel matches the pure preparation.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(back.pixel(x, y)[c], texels.pixel(x, 3 - y)[c]) << x << "," << y;
    // Back row 1 is image row 2, so this is a transparent centre texel. It keeps alpha 0, but
    // bleeding gave it colour.
    EXPECT_EQ(back.pixel(2, 1)[3], 0);
    EXPECT_NE(back.pixel(2, 1)[0], 0);   // bled from its neighbours
    device->DeleteSlot(14);
}

TEST_F(TextureStore, MipmappedCopyFollowsTheEngineFilter)
{
    ImageBuffer image = picture(64, 32, [](int x, int y) { return rgba(x * 4, y * 8, (x * y) % 256, 255); });
    ASSERT_TRUE(StoreImageInSlot(*device, 15, image, false));
    ImageBuffer level;
    copy_to_texels(image, {0, 0, 64, 32}, level);
    bleed_edges(level);
    // For this 64 × 32 picture, make_square yields a side of 32.
    make_square(level);
    ASSERT_EQ(level.width, 32);

    glBindTexture(GL_TEXTURE_2D, device->slots[15].mipmapped_texture);
    ImageBuffer next;
    // Levels 0 to 3 are 32, 16, 8 and 4 wide. Each expected level is made from the one before by
    // next_mip_level and compared byte for byte.
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &width);
        ASSERT_EQ(width, level.width);
        std::vector<uint8_t> uploaded(level.pixels.size());
        // Packing alignment 1 keeps the read rows tight, matching the layout of level.pixels.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, n, GL_RGBA, GL_UNSIGNED_BYTE, uploaded.data());
        EXPECT_EQ(uploaded, level.pixels);
        next_mip_level(level, next);
        std::swap(level, next);
    }
    GLint smallest = 0;
    // 32 halves to 1 at level 5, so the chain reaches a 1-texel level even though only levels 0 to
    // 3 are compared.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 5, GL_TEXTURE_WIDTH, &smallest);
    EXPECT_EQ(smallest, 1);
    device->DeleteSlot(15);
}

TEST_F(TextureStore, NormalMapsAndFontSlots)
{
    ASSERT_TRUE(StoreImageInSlot(*device, 16, picture(8, 8, [](int, int) { return rgba(3, 3, 90, 255); }), true));
    std::vector<uint32_t> normals = read_slot(16);
    ASSERT_EQ(normals.size(), 64u);
    // Inside the image the height field is flat; at its edge it meets the empty texels.
    EXPECT_EQ(normals[3 * 8 + 3], rgba(127, 127, 255, 255));
    device->DeleteSlot(16);

    // A font slot gets one nearest-filtered texture and never a normal map.
    ASSERT_TRUE(StoreImageInSlot(*device, 65504 + 5, picture(8, 8, stripes), true));
    const TextureSlot& font = device->slots[65504 + 5];
    EXPECT_NE(font.texture, 0u);
    EXPECT_EQ(font.mipmapped_texture, 0u);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    // Index 9 is x 1, y 1 of the 8-wide picture, the key-coloured pixel. In the font slot it comes
    // back unchanged.
    EXPECT_EQ(read_slot(65504 + 5)[9], stripes(1, 1));
    device->DeleteSlot(65504 + 5);
}

TEST_F(TextureStore, PicturesBeyondTheLargestTextureAreRefused)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // This makes prepare_image accept a picture one texel wider than GL allows, so the refusal
    // below comes from the texture store.
    ASSERT_LT(largest, image_side_limit);
    ImageBuffer wide;
    ASSERT_TRUE(prepare_image(wide, largest + 1, 1));
    EXPECT_FALSE(StoreImageInSlot(*device, 17, wide, false));
    // After the refusal, the slot is left empty, with no texture.
    EXPECT_EQ(device->slots[17].width, 0);
    EXPECT_EQ(device->slots[17].texture, 0u);
    ImageBuffer empty;
    EXPECT_FALSE(StoreImageInSlot(*device, 17, empty, false));
}

TEST_F(TextureStore, BindingWithAndWithoutMultitexture)
{
    ASSERT_TRUE(array_to_sprite(pixel_array({rgba(1, 2, 3, 255)}), 20, 1, 1));
    ASSERT_TRUE(array_to_sprite(pixel_array({rgba(4, 5, 6, 255)}), 21, 1, 1));
    ASSERT_NE(gl_ext.glActiveTextureARB, nullptr);
    // Switches to the unit, reads its binding, and returns to unit 0. It gives 0 when texturing is
    // off on that unit, so "unbound" and "disabled" compare alike.
    auto binding = [](GLenum unit) {
        gl_ext.glActiveTextureARB(unit);
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        bool enabled = glIsEnabled(GL_TEXTURE_2D);
        gl_ext.glActiveTextureARB(GL_TEXTURE0_ARB);
        return enabled ? static_cast<GLuint>(name) : 0u;
    };

    // The first slot lands on unit 1 and the second on unit 0. The device records both slot
    // numbers.
    BindTexture(*device, 20, 21, false);
    EXPECT_EQ(binding(GL_TEXTURE1_ARB), device->slots[20].texture);
    EXPECT_EQ(binding(GL_TEXTURE0_ARB), device->slots[21].texture);
    EXPECT_EQ(device->bound_texture, 20);
    EXPECT_EQ(device->second_bound_texture, 21);

    // With true, the mipmapped copy is bound. A second slot of -1 turns texturing off on unit 1.
    BindTexture(*device, 20, -1, true);
    EXPECT_EQ(binding(GL_TEXTURE1_ARB), 0u);
    EXPECT_EQ(binding(GL_TEXTURE0_ARB), device->slots[20].mipmapped_texture);

    // The table supplies the texture names in place of the slots' own. Index 21 holds 0, yet
    // texturing stays enabled.
    const GLuint table[22] = {};
    BindTexture(*device, 21, -1, false, table);
    EXPECT_EQ(binding(GL_TEXTURE0_ARB), 0u);   // bound the table's name 0: texturing stays on
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    // Slot -1 turns 2D texturing off and colour material on.
    BindTexture(*device, -1, -1, false);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));

    // Without the multitexture functions a single unit serves.
    auto saved = gl_ext.glActiveTextureARB;
    // With a single unit, only the first slot is bound. The second slot is ignored.
    gl_ext.glActiveTextureARB = nullptr;
    BindTexture(*device, 21, 20, false);
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    EXPECT_EQ(static_cast<GLuint>(name), device->slots[21].texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    BindTexture(*device, -1, -1, false);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    gl_ext.glActiveTextureARB = saved;
    // The context is shared by the whole suite, so state turned on here would carry into later
    // tests.
    glDisable(GL_COLOR_MATERIAL);
    device->DeleteSlot(20);
    device->DeleteSlot(21);
}

TEST_F(TextureStore, ArraysSlotQueriesAndColourKey)
{
    const std::vector<uint32_t> pixels = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 128), rgba(0, 0, 255, 0),
                                          rgba(9, 8, 7, 255), rgba(1, 2, 3, 4), rgba(200, 100, 50, 255)};
    // 4 × 2 asks for 8 pixels but only 6 are given. The call fails and leaves slot 0 empty.
    EXPECT_FALSE(array_to_sprite(pixel_array(pixels), 0, 4, 2));   // 8 pixels asked, 6 given
    EXPECT_EQ(device->slots[0].width, 0);
    ASSERT_TRUE(array_to_sprite(pixel_array(pixels), 0, 3, 2));
    std::vector<uint32_t> back = read_slot(0);
    ASSERT_EQ(back.size(), 6u);
    // Opaque and partly transparent pixels come back as stored; bleeding only recolours alpha 0.
    for (size_t i : {0, 1, 3, 4, 5}) EXPECT_EQ(back[i], pixels[i]) << i;
    // Only alpha is checked, since bleeding may recolour a fully transparent pixel.
    EXPECT_EQ(back[2] >> 24, 0u);

    IntegerArray untouched = pixel_array({1, 2, 3});
    // A failed read leaves the caller's array at its old size.
    EXPECT_FALSE(sprite_to_array(untouched, 1));   // empty slot
    EXPECT_EQ(untouched.count(), 3);

    // first_free_sprite returns the lowest empty slot. It is 1 while only slot 0 is filled, and
    // back to 0 once all are deleted.
    EXPECT_EQ(first_free_sprite(), 1);
    ASSERT_TRUE(array_to_sprite(pixel_array({rgba(1, 1, 1, 255)}), 1, 1, 1));
    ASSERT_TRUE(array_to_sprite(pixel_array({rgba(1, 1, 1, 255)}), 2, 1, 1));
    EXPECT_EQ(first_free_sprite(), 3);
    for (int slot : {0, 1, 2}) device->DeleteSlot(slot);
    EXPECT_EQ(first_free_sprite(), 0);

    // One call sets both the sprite key and the font key.
    set_colour_key(0x00FF00);
    EXPECT_EQ(device->sprite_colour_key, 0x00FF00);
    EXPECT_EQ(device->font_colour_key, 0x00FF00);
    set_colour_key(-1);
    EXPECT_EQ(device->sprite_colour_key, -1);
    // Writes the keys back directly for later tests. With red in the low byte, 0x8000FF is the
    // 255, 0, 128 that stripes puts at (1, 1).
    device->sprite_colour_key = 0x8000FF;
    device->font_colour_key = 0;
}

TEST_F(TextureStore, ReadingBackNeedsFramebufferObjects)
{
    ASSERT_TRUE(array_to_sprite(pixel_array({rgba(1, 2, 3, 255)}), 40, 1, 1));
    auto saved = gl_ext.glGenFramebuffersEXT;
    // Without the framebuffer-object entry point, ReadSprite fails. Once it is restored, the same
    // read succeeds.
    gl_ext.glGenFramebuffersEXT = nullptr;
    ImageBuffer image;
    EXPECT_FALSE(ReadSprite(*device, 40, image));
    gl_ext.glGenFramebuffersEXT = saved;
    EXPECT_TRUE(ReadSprite(*device, 40, image));
    device->DeleteSlot(40);
}
