// The scene's object table and the commands that need no files or textures: building objects by
// commands, triangles, the normal mode, user matrices.
#include "foundation/engine_state.h"
#include "foundation/error_commands.h"
#include "foundation/last_error.h"
#include "gfx3d/object_building_commands.h"
#include "gfx3d/object_commands.h"
#include "gfx3d/scene/scene.h"
#include "gfx3d/transform_commands.h"
#include "object_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Fixture with a scene and no graphics device, which is enough for commands that build, count or
// read objects without drawing.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.scene = new Scene(nullptr);
        // Clearing the last error makes each test's error checks start from 0.
        clear_last_error();
    }
    void TearDown() override
    {
        delete engine.scene;
        engine.scene = nullptr;
    }
    ObjectSlot& slot(int32_t id) { return engine.scene->objects[id]; }
};

TEST_F(SceneTest, TableOfFreeSlots)
{
    EXPECT_EQ(engine.scene->objects.size(), 4096);
    // The table holds 4096 slots, with 128 more reserved as spare capacity.
    EXPECT_EQ(engine.scene->objects.capacity(), 4224);
    EXPECT_EQ(engine.scene->normal_mode, 2);
    // find_free_object returns 0 on an empty table, the one free index when only slot 17 is free,
    // and -1 when every slot is loaded.
    EXPECT_EQ(find_free_object(), 0);
    for (ObjectSlot& each : engine.scene->objects) each.loaded = true;
    EXPECT_EQ(find_free_object(), -1);
    slot(17).loaded = false;
    EXPECT_EQ(find_free_object(), 17);
    // Reset so that the rest of the test starts from an empty table.
    for (ObjectSlot& each : engine.scene->objects) each.loaded = false;

    // Identifiers outside the table touch nothing and say so.
    begin_object(4096);
    // Id 4096 is one past the table; out-of-range ids report error_out_of_memory, not an
    // out-of-bounds code.
    EXPECT_EQ(engine.last_error_code, error_out_of_memory);
    clear_last_error();
    EXPECT_EQ(count_object_triangles(-1), 0);
    // A negative id goes the same way and counts as zero triangles.
    EXPECT_EQ(engine.last_error_code, error_out_of_memory);
}

TEST_F(SceneTest, BuildingByCommandsFollowsTheNormalMode)
{
    struct Case {
        double mode;
        int32_t stored;
        float normal_z;   // of the first corner
    } cases[] = {{4, 1, 1}, {2, 2, 1}, {-1, -1, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        set_normal_mode(c.mode);
        EXPECT_EQ(engine.scene->normal_mode, c.stored);
        begin_object(8);
        new_object_strip();
        add_object_vertex(0, 0, 0, 0, 0.25, 0xFF0000);
        add_object_vertex(1, 0, 0, 1, 0.25, 0xFF0000);
        add_object_vertex(0, 1, 0, 0, 1, 0xFF0000);
        add_object_vertex(1, 1, 0, 1, 1, 0xFF0000);
        end_object();
        ASSERT_TRUE(slot(8).loaded) << c.mode;
        const MeshObjectX& mesh = slot(8).meshes[0];
        // Four strip vertices make two triangles, stored as six corner entries.
        EXPECT_EQ(mesh.frames[0].triangles.size(), 6);
        // The v of 0.25 that was passed in is stored as -0.25.
        EXPECT_EQ(mesh.frames[0].source[1].v, -0.25f);
        EXPECT_NEAR(mesh.frames[0].triangles[0].nz, c.normal_z, 1e-6) << c.mode;
        EXPECT_EQ(mesh.has_colours, 1);
    }
    // Two vertices make no triangle, so end_object leaves slot 9 not loaded, yet both vertices
    // stay in its mesh.
    begin_object(9);
    add_object_vertex(0, 0, 0, 0, 0, 0);
    add_object_vertex(1, 0, 0, 0, 0, 0);
    end_object();
    EXPECT_FALSE(slot(9).loaded);
    add_object_vertex(1, 1, 1, 0, 0, 0);   // nothing under construction: ignored
    EXPECT_EQ(slot(9).meshes[0].frames[0].source.size(), 2);
}

TEST_F(SceneTest, MatricesOfSixteenElementsOnly)
{
    // Only a one-dimensional array of exactly 16 elements is taken as a matrix; 15 and 17 elements
    // are refused.
    for (int32_t count : {15, 17, 16}) {
        DoubleArray matrix;
        matrix.dimension(count);
        for (int32_t i = 0; i < count; ++i) matrix(i) = i == 0 || i == 5 || i == 10 || i == 15 ? 1 : 0;
        // Identity, with element 12 set to 3 in the 16-element case only.
        if (count == 16) matrix(12) = 3;
        set_scaling(1, 1, 1);
        multiply_matrix(matrix);
        EXPECT_EQ(engine.scene->transforms.current().matrix_count, count == 16 ? 1 : 0) << count;
    }
    // The 3 written to element 12 comes through compose.
    EXPECT_EQ(engine.scene->transforms.compose()[12], 3);
    DoubleArray square;
    square.dimension(4, 4);
    set_scaling(1, 1, 1);
    // A 4x4 array has 16 elements but two dimensions, and is refused too.
    multiply_matrix(square);
    EXPECT_EQ(engine.scene->transforms.current().matrix_count, 0);
}

TEST_F(SceneTest, TrianglesOfALoadedObject)
{
    // Frame 1 of a square: a fan of two triangles, corners (0, 1, 2) and (0, 2, 3).
    std::vector<uint8_t> text = text_bytes("DDDA 1.0 0 1 0 128 0 4 0 0 1 0 2 0 3 0 "
                                           "2 4 0 0 0 1 0 0 1 1 0 0 1 0 4 0 0 1 1 0 1 1 1 1 0 1 1");
    // The name given here is what the error log reports, as the failed load below shows.
    ASSERT_TRUE(engine.scene->LoadObjectBytes(text.data(), text.size(), "square.dda", 2));
    EXPECT_TRUE(slot(2).loaded);
    EXPECT_EQ(count_object_triangles(2), 2);
    DoubleArray corners;
    // Object 2, frame 1, triangle 1: the second fan triangle, corners 0, 2 and 3.
    get_triangle(2, 1, 1, corners);
    EXPECT_EQ(engine.last_error_code, 0);
    ASSERT_EQ(corners.size(0), 3);
    ASSERT_EQ(corners.size(1), 9);
    const double expected[3][3] = {{0, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(corners(r, k), expected[r][k]) << r << "," << k;
    EXPECT_EQ(corners(0, 5), 0x008000);
    // 2 equals the triangle count and -1 is below zero, so both are out of bounds.
    for (double bad : {2.0, -1.0}) {
        clear_last_error();
        get_triangle(2, 0, bad, corners);
        EXPECT_EQ(engine.last_error_code, error_out_of_bounds) << bad;
    }

    // A failed load leaves the slot empty, whatever it held.
    std::vector<uint8_t> hostile = text_bytes("DDDA 1.0 0 1 0 0 0 3 0 0 9 0 2 0 1 3 0 0 0 1 1 1 2 2 2");
    // The sandbox captures the error log, so the exact lines can be compared.
    ErrorLogSandbox sandbox;
    EXPECT_FALSE(engine.scene->LoadObjectBytes(hostile.data(), hostile.size(), "bad.dda", 2));
    EXPECT_FALSE(slot(2).loaded);
    EXPECT_EQ(slot(2).meshes.size(), 0);
    // A failed read logs a header line, then the name passed to LoadObjectBytes, each ending in
    // CRLF.
    EXPECT_EQ(sandbox.log(), "# read error\r\nbad.dda\r\n");
}

}  // namespace
