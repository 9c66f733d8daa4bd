// Collision and picking: the geometry against hand-made triangles, then the commands against
// objects in the scene's slots under transforms and frames, and picking what a window pixel shows.
#include "draw_fixture.h"
#include "foundation/last_error.h"
#include "gfx3d/collision/collision_geometry.h"
#include "gfx3d/collision_commands.h"
#include "gfx3d/object_building_commands.h"
#include "gfx3d/object_commands.h"
#include "gfx3d/transform_commands.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const Vector3 t0{0, 0, 0}, t1{1, 0, 0}, t2{0, 1, 0};   // a right triangle in the plane z = 0

TEST(CollisionGeometry, SphereAgainstTriangle)
{
    struct Case {
        Vector3 centre;
        float radius;
        bool touches;
        const char* what;
    } cases[] = {
        {{0.25f, 0.25f, 0.5f}, 0.6f, true, "above the inside, reaching the plane"},
        {{0.25f, 0.25f, 0.5f}, 0.5f, false, "touching the plane exactly is no contact"},
        {{0.25f, 0.25f, -0.3f}, 0.4f, true, "from the back side"},
        {{2, 2, 0.1f}, 0.5f, false, "beside the triangle, in reach of its plane"},
        {{0.5f, -0.3f, 0}, 0.35f, true, "within the radius of an edge"},
        {{0.5f, -0.3f, 0}, 0.25f, false, "short of the edge"},
        {{-0.2f, -0.2f, 0}, 0.3f, true, "within the radius of a corner"},
    };
    for (const Case& c : cases) EXPECT_EQ(sphere_touches_triangle(c.centre, c.radius, t0, t1, t2), c.touches) << c.what;
}

TEST(CollisionGeometry, RayAgainstTriangle)
{
    struct Case {
        Vector3 a, b;
        float t;
        const char* what;
    } cases[] = {
        {{0.25f, 0.25f, 1}, {0.25f, 0.25f, 0.5f}, 2, "through the inside"},
        {{0.5f, 0, 1}, {0.5f, 0, 0}, 1, "through an edge"},
        {{0, 0, 1}, {0, 0, 0}, 1, "through a corner"},
        {{0.25f, 0.25f, -1}, {0.25f, 0.25f, -2}, -1, "behind the origin"},
        {{-0.001f, 0.25f, 1}, {-0.001f, 0.25f, 0}, 0, "a miss by a hair"},
        {{0, 0, 1}, {1, 0, 1}, 0, "parallel to the plane"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ray_crossing(c.a, c.b, t0, t1, t2), c.t) << c.what;

    // Degenerate triangles give no hit, never a number that is not one.
    EXPECT_EQ(ray_crossing({0, 0, 1}, {0, 0, 0}, t0, t0, t0), 0);
    EXPECT_EQ(ray_crossing({0.5f, 0, 1}, {0.5f, 0, 0}, t0, t1, {2, 0, 0}), 0);
    EXPECT_EQ(ray_crossing({0, 0, 1}, {0, 0, 0}, t0, {1e-30f, 0, 0}, {0, 1e-30f, 0}), 0);
}

TEST(CollisionGeometry, BoxAgainstTriangle)
{
    const Vector3 cube[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
    EXPECT_TRUE(box_overlaps_triangle({0.25f, 0.25f, 0.4f}, cube, t0, t1, t2));
    EXPECT_FALSE(box_overlaps_triangle({0.25f, 0.25f, 0.6f}, cube, t0, t1, t2));
    // Beyond the hypotenuse: the axis-aligned box's corner reaches past the line x + y = 1, the
    // box turned by 45 degrees does not.
    EXPECT_TRUE(box_overlaps_triangle({0.95f, 0.95f, 0}, cube, t0, t1, t2));
    const float h = 0.5f / std::sqrt(2.0f);
    const Vector3 turned[3] = {{h, h, 0}, {-h, h, 0}, {0, 0, 0.5f}};
    EXPECT_FALSE(box_overlaps_triangle({0.95f, 0.95f, 0}, turned, t0, t1, t2));
    // A box flat along z still stands on its own plane.
    const Vector3 flat[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}};
    EXPECT_FALSE(box_overlaps_triangle({0.25f, 0.25f, 0.1f}, flat, t0, t1, t2));
    EXPECT_TRUE(box_overlaps_triangle({0.25f, 0.25f, 0}, flat, t0, t1, t2));
}

TEST(CollisionGeometry, ObjectSpaceUndoesTurnAndMoveButNotScale)
{
    // Scale 2, a quarter turn about z, then a move by (10, 0, 0).
    const float m[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1};
    ObjectSpace space = object_space_of(m);
    Vector3 p = point_into_object(space, {10, 3, 0});
    EXPECT_NEAR(p.x, 3, 1e-6);
    EXPECT_NEAR(p.y, 0, 1e-6);
    Vector3 d = direction_into_object(space, {0, 1, 0});
    EXPECT_NEAR(d.x, 1, 1e-6);
    EXPECT_NEAR(dot(d, d), 1, 1e-6);
    EXPECT_FLOAT_EQ(squared_distance_to_box({3, 0, -2}, {1, 1, 1}), 4 + 1);
}

// A cube of side 1 around the origin, one frame per offset along x.
void add_unit_cube(MeshObjectX& mesh, std::initializer_list<float> offsets)
{
    for (float dx : offsets) {
        const float n = -0.5f + dx, p = 0.5f + dx;
        const QuadCorner c[8] = {{n, -0.5f, -0.5f, 0, 0}, {p, -0.5f, -0.5f, 1, 0}, {p, 0.5f, -0.5f, 1, 1},
                                 {n, 0.5f, -0.5f, 0, 1},  {n, -0.5f, 0.5f, 0, 0},  {p, -0.5f, 0.5f, 1, 0},
                                 {p, 0.5f, 0.5f, 1, 1},   {n, 0.5f, 0.5f, 0, 1}};
        // Two triangles per face: back (z-), front (z+), left, right, bottom, top.
        const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
        MeshFrame frame;
        for (const auto& f : faces)
            for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) {
                MeshVertex v{};
                v.x = c[k].x;
                v.y = c[k].y;
                v.z = c[k].z;
                set_vertex_colour(v, 0x00FFFFFF);
                frame.source.append(v);
            }
        mesh.frames.append(std::move(frame));
    }
    mesh.colour_table.append(0x00FFFFFF);
    finish_mesh(mesh);
}

class Collision : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        clear_last_error();
    }

    ObjectSlot& cube_in(int32_t id, std::initializer_list<float> offsets = {0})
    {
        ObjectSlot& slot = scene->objects[id];
        slot.meshes.resize(1);
        add_unit_cube(slot.meshes[0], offsets);
        slot.loaded = true;
        return slot;
    }

    // The corners' z of triangle t of frame 0, as get_triangle reports them.
    std::array<double, 3> triangle_z(int32_t id, int32_t t)
    {
        DoubleArray corners;
        get_triangle(id, 0, t, corners);
        return {corners.element(0, 2), corners.element(1, 2), corners.element(2, 2)};
    }
};

TEST_F(Collision, RaysThroughFacesEdgesAndCorners)
{
    cube_in(1);
    struct Case {
        float origin[3], direction[3];
        double distance;
        const char* what;
    } cases[] = {
        {{0, 0, -5}, {0, 0, 1}, 4.5, "straight at the back face"},
        {{0, 0, -5}, {0, 0, 7}, 4.5, "a long direction is normalised"},
        {{0.5f, 0, -5}, {0, 0, 1}, 4.5, "along an edge"},
        {{0.5f, 0.5f, -5}, {0, 0, 1}, 4.5, "along a corner"},
        {{0, 0, 0}, {0, 0, 1}, 0.5, "from inside: the face in front"},
        {{0, 0, 5}, {0, 0, 1}, -4.5, "the object only behind the origin"},
        {{0.5001f, 0, -5}, {0, 0, 1}, 0, "past the side by a hair"},
        {{0, 3, -5}, {0, 0, 1}, 0, "through nothing"},
    };
    for (const Case& c : cases) {
        double d = ray_hits_object(1, 0, c.origin[0], c.origin[1], c.origin[2], c.direction[0], c.direction[1],
                                   c.direction[2]);
        EXPECT_NEAR(d, c.distance, 1e-5) << c.what;
    }
    // The hit names the face it found: the back face lies in z = -0.5.
    ray_hits_object(1, 0, 0.1, 0.2, -5, 0, 0, 1);
    for (double z : triangle_z(1, last_hit_triangle())) EXPECT_DOUBLE_EQ(z, -0.5);
    ray_hits_object(1, 0, 0.1, 0.2, 5, 0, 0, -1);
    for (double z : triangle_z(1, last_hit_triangle())) EXPECT_DOUBLE_EQ(z, 0.5);
    EXPECT_EQ(engine.last_error_code, 0);
}

TEST_F(Collision, TransformsPlaceTheUnscaledObject)
{
    cube_in(2);
    set_translation(10, 0, 0);
    EXPECT_NEAR(ray_hits_object(2, 0, 10, 0, -5, 0, 0, 1), 4.5, 1e-5);
    EXPECT_EQ(ray_hits_object(2, 0, 0, 0, -5, 0, 0, 1), 0);
    set_scaling(3, 3, 3);
    EXPECT_NEAR(ray_hits_object(2, 0, 10, 0, -5, 0, 0, 1), 4.5, 1e-5);
    EXPECT_NEAR(ray_hits_object(2, 0, 10, 1.2, -5, 0, 0, 1), 0, 1e-6);
    // An eighth of a turn about z brings the cube's corner out to 0.707 along x.
    set_scaling(1, 1, 1);
    add_rotation(45, 0, 0, 1);
    EXPECT_NEAR(ray_hits_object(2, 0, 20, 0, 0, -1, 0, 0), 10 - std::sqrt(0.5), 1e-4);
    EXPECT_TRUE(sphere_hits_object(2, 0, 0.1, 10.75, 0, 0));
    EXPECT_FALSE(sphere_hits_object(2, 0, 0.1, 10.5, 0.5, 0));
}

TEST_F(Collision, SpheresAndBoxes)
{
    cube_in(3);
    EXPECT_FALSE(sphere_hits_object(3, 0, 0.45, 0.1, 0.1, -1));
    EXPECT_TRUE(sphere_hits_object(3, 0, 0.55, 0.1, 0.1, -1));
    for (double z : triangle_z(3, last_hit_triangle())) EXPECT_DOUBLE_EQ(z, -0.5);
    // A sphere around the first triangle's first corner hits before any triangle is tested.
    EXPECT_TRUE(sphere_hits_object(3, 0, 0.05, -0.5, -0.5, -0.5));
    EXPECT_EQ(scene->hit_index, -1);
    EXPECT_EQ(last_hit_triangle(), 0);
    // Far away: rejected by the frame's bounding sphere.
    EXPECT_FALSE(sphere_hits_object(3, 0, 1, 50, 0, 0));

    EXPECT_TRUE(box_hits_object(3, 0, 0, 0, -1, 1, 1, 1));
    EXPECT_FALSE(box_hits_object(3, 0, 0, 0, -1, 0.9, 0.9, 0.9));
    EXPECT_TRUE(box_hits_object(3, 0, 0, 0, -1, 0.2, 0.2, 1.2));
    EXPECT_FALSE(box_hits_object(3, 0, 5, 5, 5, 1, 1, 1));

    set_translation(5, 0, 0);
    EXPECT_TRUE(sphere_hits_transform_box(5, 0, 2, 1.5, 2, 2, 2));
    EXPECT_FALSE(sphere_hits_transform_box(5, 0, 2, 0.9, 2, 2, 2));
    EXPECT_TRUE(sphere_hits_transform_box(5.5, 0.5, 0.5, 0.01, 2, 2, 2));
}

TEST_F(Collision, FramesOfAnAnimatedObject)
{
    cube_in(4, {0, 10});
    EXPECT_EQ(ray_hits_object(4, 0, 10, 0, -5, 0, 0, 1), 0);
    EXPECT_NEAR(ray_hits_object(4, 1, 10, 0, -5, 0, 0, 1), 4.5, 1e-5);
    EXPECT_TRUE(sphere_hits_object(4, 1, 0.6, 10, 0, -1));
    EXPECT_FALSE(sphere_hits_object(4, 0, 0.6, 10, 0, -1));
    // Frames that do not exist, empty and unknown slots hit nothing; identifiers outside the table
    // are error 7.
    EXPECT_EQ(ray_hits_object(4, 2, 10, 0, -5, 0, 0, 1), 0);
    EXPECT_EQ(ray_hits_object(4, -1, 10, 0, -5, 0, 0, 1), 0);
    EXPECT_FALSE(sphere_hits_object(5, 0, 100, 0, 0, 0));
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_FALSE(box_hits_object(4096, 0, 0, 0, 0, 1, 1, 1));
    EXPECT_EQ(engine.last_error_code, 7);
}

TEST_F(Collision, SphereObjectBuiltByCommands)
{
    // A sphere of radius 2 in strips of 24 × 12 quads.
    constexpr int around = 24, down = 12;
    constexpr double pi = 3.14159265358979;
    begin_object(6);
    for (int row = 0; row < down; ++row) {
        if (row > 0) new_object_strip();
        for (int k = 0; k <= around; ++k)
            for (int r : {row, row + 1}) {
                double polar = pi * r / down, azimuth = 2 * pi * k / around;
                add_object_vertex(2 * std::sin(polar) * std::cos(azimuth), 2 * std::cos(polar),
                                  2 * std::sin(polar) * std::sin(azimuth), 0, 0, 0xFFFFFF);
            }
    }
    end_object();
    ASSERT_GT(count_object_triangles(6), 0);
    double d = ray_hits_object(6, 0, 0.1, 0.2, -10, 0, 0, 1);
    EXPECT_GT(d, 8);
    EXPECT_LT(d, 8.1);   // the facets lie inside the true sphere, by less than 0.1 here
    EXPECT_NEAR(ray_hits_object(6, 0, 0, 0, 0, 1, 0, 0), 2, 0.1);
    EXPECT_TRUE(sphere_hits_object(6, 0, 0.5, 2.3, 0, 0));
    EXPECT_FALSE(sphere_hits_object(6, 0, 0.2, 2.3, 0, 0));
    EXPECT_FALSE(sphere_hits_object(6, 0, 0.5, 0, 0, 0));   // inside the shell, out of reach of it
}

TEST_F(Collision, PickingTheObjectUnderAPixel)
{
    // The fixture's camera looks from (0, 70, 20) at (0, 20, 0).
    cube_in(10);
    cube_in(11);
    cube_in(12);
    set_scaling(6, 6, 6);
    set_translation(-12, 20, 0);
    draw_animated_object(10, 0, 0, 0, 0);
    set_translation(12, 20, 0);
    draw_animated_object(11, 0, 0, 0, 0);
    set_translation(12, 10, 0);   // straight below 11, hidden by it
    draw_animated_object(12, 0, 0, 0, 0);

    std::array<float, 2> left = project(-12, 20, 0), right = project(12, 20, 0), empty = project(0, 20, 0);
    // The window shows the object there, and picking names it.
    EXPECT_NE(pixel(int(left[0]), int(left[1]))[0], 0);
    EXPECT_EQ(pick_object(left[0], left[1]), 10);
    EXPECT_EQ(pick_object(right[0], right[1]), 11);
    EXPECT_EQ(pixel(int(empty[0]), int(empty[1]))[0], 0);
    EXPECT_EQ(pick_object(empty[0], empty[1]), -1);

    // Back in 2D the pick still uses the 3D view; objects not drawn again leave after a frame.
    leave_3d_view();
    EXPECT_EQ(pick_object(left[0], left[1]), 10);
    count_presented_frame();
    EXPECT_EQ(pick_object(left[0], left[1]), 10);
    count_presented_frame();
    EXPECT_EQ(pick_object(left[0], left[1]), -1);
}

}  // namespace
