// Image files into texture slots and back: every format from disk and from the resource archive,
// failed loads, frame sizes kept across reloads, saving and reloading.
#include "files/archive.h"
#include "files/file_resolver.h"
#include "gfx2d/image_bmp.h"
#include "gfx2d/image_commands.h"
#include "gfx2d/image_jpeg.h"
#include "gfx2d/image_loading.h"
#include "gfx2d/image_png.h"
#include "texture_fixture.h"

#include <string>
#include <vector>

using ImageLoading = TextureTest;

TEST_F(ImageLoading, LoadsEachFormatFromDiskWithTheSpriteKey)
{
    const ImageBuffer image = picture(3, 2, stripes);   // pixel (1, 1) has the key colour
    std::vector<uint8_t> png, jpeg;
    ASSERT_TRUE(encode_png(image, png));
    ASSERT_TRUE(encode_jpeg(image, jpeg));
    // encode_bmp returns its bytes directly, while the PNG and JPEG writers report success through
    // a bool.
    write_bytes(dir + "sprite.bmp", encode_bmp(image));
    write_bytes(dir + "sprite.png", png);
    write_bytes(dir + "sprite.jpg", jpeg);

    load_sprite((dir + "sprite.bmp").c_str(), 7);
    EXPECT_EQ(engine.last_error_code, 0);
    // The slot holds one packed value per pixel, row by row, so index 4 is pixel (1, 1) of the 3 ×
    // 2 picture (1 × 3 + 1).
    std::vector<uint32_t> bmp = read_slot(7);
    ASSERT_EQ(bmp.size(), 6u);
    EXPECT_EQ(bmp[0], rgba(0, 0, 60, 255));
    EXPECT_EQ(bmp[5], rgba(40, 30, 60, 255));
    // The top byte holds alpha, so 0 here means the key colour was made transparent.
    EXPECT_EQ(bmp[4] >> 24, 0u);   // keyed: transparent (its colour comes from edge bleeding)

    // An RGBA PNG keeps the key colour opaque.
    load_sprite((dir + "sprite.png").c_str(), 7);
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(read_slot(7), pixels_of(image));

    // JPEG is lossy, so only the size is checked.
    load_sprite((dir + "sprite.jpg").c_str(), 7);
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(device->slots[7].width, 3);
    EXPECT_EQ(device->slots[7].height, 2);
    device->DeleteSlot(7);
}

TEST_F(ImageLoading, FailedLoadsLeaveTheSlotEmptyWithError3)
{
    write_bytes(dir + "junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    write_bytes(dir + "empty.bmp", {});
    // An absent file, non-image bytes, a zero-length file and an empty name must all fail the same
    // way.
    for (std::string name : {dir + "absent.png", dir + "junk.png", dir + "empty.bmp", std::string()}) {
        SCOPED_TRACE(name);
        // The slot is refilled with a 1 × 1 sprite before each attempt, so the checks show that a
        // failed load empties it rather than keeping the old picture.
        ASSERT_TRUE(array_to_sprite(pixel_array({rgba(1, 1, 1, 255)}), 9, 1, 1));
        load_sprite(name.c_str(), 9);
        EXPECT_EQ(engine.last_error_code, 3);
        EXPECT_EQ(device->slots[9].width, 0);
        EXPECT_EQ(device->slots[9].texture, 0u);
    }
    // Slot numbers 65536 and -1 report 7, not 3, even though the file is also absent.
    load_sprite((dir + "absent.png").c_str(), 65536);
    EXPECT_EQ(engine.last_error_code, 7);
    load_sprite((dir + "absent.png").c_str(), -1);
    EXPECT_EQ(engine.last_error_code, 7);
}

TEST_F(ImageLoading, JpegFromAnArchiveMemberDecodesFromMemory)
{
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(encode_jpeg(picture(20, 10, stripes), jpeg));
    std::vector<uint8_t> archive = build_archive({{"packed_photo.jpg", jpeg}}, ArchivePositions::from_end);
    ASSERT_FALSE(archive.empty());
    write_bytes(dir + "program_with_archive", archive);
    main_resolver().set_archive_path(dir + "program_with_archive");

    // The archive holds only the member "packed_photo.jpg", so a 20 × 10 result shows the member's
    // bytes were found and decoded without a file of that name on disk.
    load_sprite("media/packed_photo.jpg", 11);
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(device->slots[11].width, 20);
    EXPECT_EQ(device->slots[11].height, 10);
    // The archive path is cleared so later loads do not search this archive.
    main_resolver().set_archive_path("");
    device->DeleteSlot(11);
}

TEST_F(ImageLoading, ReloadingKeepsTheFrameSize)
{
    write_bytes(dir + "frames.bmp", encode_bmp(picture(32, 8, stripes)));
    // The 32 × 8 picture is cut into 8 × 8 frames.
    load_sprite_frames((dir + "frames.bmp").c_str(), 12, 8, 8);
    EXPECT_EQ(device->slots[12].frame_width, 8);
    EXPECT_EQ(device->slots[12].frame_height, 8);
    // A plain reload of the same slot keeps the frame size set by the earlier framed load.
    load_sprite((dir + "frames.bmp").c_str(), 12);
    EXPECT_EQ(device->slots[12].frame_width, 8);
    load_sprite_frames((dir + "absent.bmp").c_str(), 13, 4, 4);
    EXPECT_EQ(device->slots[13].frame_width, 0);   // not loaded: the frame size is not set
    device->DeleteSlot(12);
    // The frame size still reads 8 after the slot is deleted.
    EXPECT_EQ(device->slots[12].frame_height, 8);
}

TEST_F(ImageLoading, SaveAndReloadInEveryFormat)
{
    const std::vector<uint32_t> pixels = {rgba(10, 20, 30, 255), rgba(40, 50, 60, 255), rgba(70, 80, 90, 100),
                                          rgba(100, 110, 120, 255)};
    ASSERT_TRUE(array_to_sprite(pixel_array(pixels), 30, 2, 2));
    // Keying is switched off with -1 only for the save-and-reload loop, and the key is set back
    // after it.
    device->sprite_colour_key = -1;
    for (const char* name : {"saved.png", "saved.bmp", "saved.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = dir + name;
        EXPECT_TRUE(save_sprite(path.c_str(), 30));
        load_sprite(path.c_str(), 31);
        ASSERT_EQ(engine.last_error_code, 0);
        std::vector<uint32_t> back = read_slot(31);
        ASSERT_EQ(back.size(), 4u);
        // Skipping the six characters of "saved." leaves the format name.
        const std::string format = name + 6;
        if (format == "png") {
            EXPECT_EQ(back, pixels);
        } else if (format == "bmp") {
            EXPECT_EQ(back[0], pixels[0]);
            EXPECT_EQ(back[3], pixels[3]);
            EXPECT_EQ(back[2], rgba(128, 0, 255, 255));   // written as the bytes 255, 0, 128
        } else {
            // Shifting by 8 × c picks out channel c, and JPEG may drift by up to 24 per channel.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR((back[0] >> (8 * c)) & 255, (pixels[0] >> (8 * c)) & 255, 24);
            EXPECT_EQ(back[2] >> 24, 255u);   // alpha dropped
        }
    }
    device->sprite_colour_key = 0x8000FF;

    // Saving into a folder that does not exist fails and sets error 3.
    EXPECT_FALSE(save_sprite((dir + "no_such_folder/x.png").c_str(), 30));
    EXPECT_EQ(engine.last_error_code, 3);
    // The error is cleared so the next check reflects only the second save.
    clear_last_error();
    // Slot 32 is never filled by this test, so there is nothing to save.
    EXPECT_FALSE(save_sprite((dir + "empty.png").c_str(), 32));
    EXPECT_EQ(engine.last_error_code, 3);
    device->DeleteSlot(30);
    device->DeleteSlot(31);
}
