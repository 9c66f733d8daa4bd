// The demo's generated media, read back through the engine's own readers: every object loops
// cleanly, faces the camera and the particle texture comes out round.
#include "gfx2d/image_bmp.h"
#include "gfx3d/objects/object_reader.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The path is built during static initialisation from the MARLUNE_BINARY_DIR macro.
const std::string media = std::string(MARLUNE_BINARY_DIR) + "/demo/media/";

// Number 7 gives media + "Particles/Particle_07.dda"; numbers are zero-padded to two digits.
std::string object_name(int number)
{
    char name[40];
    std::snprintf(name, sizeof name, "Particles/Particle_%02d.dda", number);
    return media + name;
}

// Only x, y and z are compared, so vertices that differ in anything else still count as the same.
bool same_positions(const MeshFrame& a, const MeshFrame& b)
{
    if (a.triangles.size() != b.triangles.size()) return false;
    for (int32_t k = 0; k < a.triangles.size(); ++k)
        if (a.triangles[k].x != b.triangles[k].x || a.triangles[k].y != b.triangles[k].y ||
            a.triangles[k].z != b.triangles[k].z)
            return false;
    return true;
}

TEST(DemoMedia, EveryObjectLoopsOverTwentyOneFramesOfQuadsFacingTheCamera)
{
    int64_t triangles_per_frame = 0;
    // Objects 1 to 245 must all exist and parse; an empty read fails before any parsing.
    for (int number = 1; number <= 245; ++number) {
        std::string path = object_name(number);
        std::string text = read_file(path);
        ASSERT_FALSE(text.empty()) << path;
        MeshObjectX mesh;
        ASSERT_TRUE(read_object_mesh(mesh, reinterpret_cast<const uint8_t*>(text.data()), text.size(), path.c_str()))
            << path;
        mesh.build_drawable();
        ASSERT_EQ(mesh.frames.size(), 21) << path;
        // Frame 20 must repeat frame 0 so the 21-frame cycle wraps without a jump, and frame 10
        // must differ so something actually animates.
        EXPECT_TRUE(same_positions(mesh.frames[0], mesh.frames[20])) << path << ": the cycle would jump";
        EXPECT_FALSE(same_positions(mesh.frames[0], mesh.frames[10])) << path << ": nothing moves";
        EXPECT_EQ(mesh.has_colours, 1) << path;
        for (const MeshFrame& frame : mesh.frames) {
            ASSERT_EQ(frame.triangles.size() % 6, 0) << path << ": quads make two triangles";
            // Turned 270 degrees about x the objects' +z side faces the demo's camera, so every
            // triangle must wind anticlockwise seen from +z or back-face culling drops it.
            for (int32_t k = 0; k < frame.triangles.size(); k += 3) {
                const MeshVertex& a = frame.triangles[k];
                const MeshVertex& b = frame.triangles[k + 1];
                const MeshVertex& c = frame.triangles[k + 2];
                // This is the z component of (b − a) × (c − a), which is positive for
                // anticlockwise order in the x–y plane seen from +z. For example, a (0,0), b
                // (1,0), c (0,1) gives 1.
                float facing = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                ASSERT_GT(facing, 0) << path << " triangle " << k / 3;
            }
        }
        // The first-frame triangle counts of all objects are summed, so the bounds below limit the
        // total drawn in one frame.
        triangles_per_frame += mesh.frames[0].triangles.size() / 3;
    }
    EXPECT_GE(triangles_per_frame, 20000);
    EXPECT_LE(triangles_per_frame, 60000);
}

TEST(DemoMedia, TheGradientIsRoundUnderTheSpriteColourKey)
{
    std::string bytes = read_file(media + "Gradient01.bmp");
    ImageBuffer image;
    // The image is decoded with the colour key the sprites use, so keyed pixels come out with
    // alpha 0 at index 3.
    ASSERT_TRUE(decode_bmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0x8000FF, image));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    // bits per pixel in the info header
    EXPECT_EQ(uint8_t(bytes[28]), 24);
    // The corners and (6, 6) near one of them must be keyed out, which gives the round edge.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {6, 6}})
        EXPECT_EQ(image.pixel(x, y)[3], 0) << x << "," << y;
    const uint8_t* centre = image.pixel(32, 32);
    EXPECT_EQ(centre[3], 255);
    EXPECT_GT(centre[0], 200);
    // Points one pixel in from the middle of each edge stay opaque, so the disc reaches almost to
    // the border.
    for (auto [x, y] : {std::pair{32, 1}, {1, 32}, {62, 32}, {32, 62}})
        EXPECT_EQ(image.pixel(x, y)[3], 255) << x << "," << y;
}

}  // namespace
