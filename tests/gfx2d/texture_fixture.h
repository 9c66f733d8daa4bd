// A real device with an OpenGL context for the texture and font tests, shared by a whole suite
// (windows are slow to open), with a private folder for the files the tests write.
#pragma once

#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "gfx2d/graphics_device.h"
#include "gfx2d/image_commands.h"
#include "gfx2d/sprite_batch.h"
#include "gfx2d/texture_store.h"
#include "support/child_process.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Pixels as integers: red in the low byte, alpha in the high byte.
inline uint32_t rgba(int r, int g, int b, int a)
{
    return static_cast<uint32_t>(r | g << 8 | b << 16 | a << 24);
}

inline IntegerArray pixel_array(const std::vector<uint32_t>& pixels)
{
    IntegerArray array;
    array.dimension(static_cast<int32_t>(pixels.size()));
    for (size_t i = 0; i < pixels.size(); ++i) array(static_cast<int32_t>(i)) = static_cast<int32_t>(pixels[i]);
    return array;
}

// The slot's pixels through the sprite-to-array command; empty when it fails.
inline std::vector<uint32_t> read_slot(int slot)
{
    IntegerArray array;
    if (!sprite_to_array(array, slot)) return {};
    return std::vector<uint32_t>(array.data(), array.data() + array.count());
}

inline ImageBuffer picture(int width, int height, uint32_t (*colour)(int x, int y))
{
    ImageBuffer image;
    prepare_image(image, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            for (int k = 0; k < 4; ++k) image.pixel(x, y)[k] = static_cast<uint8_t>(c >> (8 * k));
        }
    }
    return image;
}

// 3 × 2 and up: a colour per pixel, the sprite colour key at (1, 1).
inline uint32_t stripes(int x, int y)
{
    return x == 1 && y == 1 ? rgba(255, 0, 128, 255) : rgba(x * 20, y * 30, 60, 255);
}

inline std::vector<uint32_t> pixels_of(const ImageBuffer& image)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        out.push_back(rgba(image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]));
    return out;
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A pixel of the back buffer in top-left coordinates, as red, green, blue.
inline std::array<int, 3> screen_pixel(int x, int y)
{
    unsigned char bytes[4] = {};
    flush_sprite_batch();
    glReadBuffer(GL_BACK);
    glReadPixels(x, engine.device->height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return {bytes[0], bytes[1], bytes[2]};
}

class TextureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { open_device(160, 120); }

    static void open_device(int width, int height)
    {
        dir = make_private_directory();
        setenv("TMPDIR", dir.c_str(), 1);
        device = new GraphicsDevice;
        engine.device = device;
        ASSERT_TRUE(device->Create(nullptr, width, height, 0, 0, 0));
    }

    static void TearDownTestSuite()
    {
        delete device;
        device = nullptr;
        engine.device = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(device, nullptr);
        clear_last_error();
        device->Setup2D(0, 0, 0, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static inline std::string dir;
    static inline GraphicsDevice* device = nullptr;
};
