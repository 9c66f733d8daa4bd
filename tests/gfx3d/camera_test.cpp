// Projection, camera, frustum planes and the projection of points to the window.
#include "draw_fixture.h"

#include <cmath>

namespace {

TEST(FrustumPlanes, FromIdentityMatricesInTheirOrder)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float planes[6][4];
    frustum_planes_from(identity, identity, planes);
    const float expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    // Each plane divided by the length of its normal: (−1, 0, 0, 1) keeps d = 1.
    for (int p = 0; p < 6; ++p)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(planes[p][k], expected[p][k]) << "plane " << p;
    const float inside[3] = {0.5f, -0.5f, 0.9f};
    const float beside[3] = {1.5f, 0, 0};
    EXPECT_FALSE(sphere_outside_frustum(planes, inside, 0));
    EXPECT_TRUE(sphere_outside_frustum(planes, beside, 0.4f));
    EXPECT_FALSE(sphere_outside_frustum(planes, beside, 0.6f));
}

TEST(ObjectSpace, TransposedRotationAndLargestColumn)
{
    // Turned 90 degrees about z, scaled by 2 along x, moved to (5, 0, 0).
    const float m[16] = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    const float world[3] = {5, 4, 3};
    float object[3];
    world_to_object(m, world, object);
    EXPECT_FLOAT_EQ(object[0], 8);
    EXPECT_FLOAT_EQ(object[1], 0);
    EXPECT_FLOAT_EQ(object[2], 3);
    EXPECT_FLOAT_EQ(largest_column_scale(m), 2);
}

using CameraTest = DrawTest;

TEST_F(CameraTest, DemoViewKeepsTheOriginAndCullsWhatLiesBeyondTheFarPlane)
{
    const float origin[3] = {0, 0, 0};
    EXPECT_FALSE(sphere_outside_frustum(camera.frustum, origin, 0));
    // 1300 units behind the target along the view direction.
    float direction[3] = {0, -50, -20};
    float length = std::sqrt(50.0f * 50 + 20 * 20);
    float far_point[3];
    for (int k = 0; k < 3; ++k) far_point[k] = camera.target[k] + direction[k] / length * 1300;
    EXPECT_TRUE(sphere_outside_frustum(camera.frustum, far_point, 50));
    const float* far_plane = camera.frustum[4];
    EXPECT_LT(far_plane[0] * far_point[0] + far_plane[1] * far_point[1] + far_plane[2] * far_point[2] + far_plane[3], -50);
    for (int p = 0; p < 6; ++p)
        EXPECT_NEAR(std::sqrt(camera.frustum[p][0] * camera.frustum[p][0] + camera.frustum[p][1] * camera.frustum[p][1] +
                              camera.frustum[p][2] * camera.frustum[p][2]),
                    1, 1e-5);
}

TEST_F(CameraTest, ViewMatrixIsTheLookAt)
{
    // The eye lands on the origin and the target straight ahead, down −z.
    auto apply = [&](const float p[3], float out[3]) {
        for (int row = 0; row < 3; ++row)
            out[row] = camera.view_matrix[row] * p[0] + camera.view_matrix[4 + row] * p[1] +
                       camera.view_matrix[8 + row] * p[2] + camera.view_matrix[12 + row];
    };
    float eye[3], target[3];
    apply(camera.eye, eye);
    apply(camera.target, target);
    for (float c : eye) EXPECT_NEAR(c, 0, 1e-4);
    EXPECT_NEAR(target[0], 0, 1e-4);
    EXPECT_NEAR(target[1], 0, 1e-4);
    EXPECT_NEAR(target[2], -std::sqrt(50.0f * 50 + 20 * 20), 1e-3);

    // A changed up vector rolls the view: with up along x, world x points up the screen.
    set_camera_up(1, 0, 0);
    place_camera({0, 0, 10}, {0, 0, 0});
    auto above = project(0, 0, 0);
    auto right = project(3, 0, 0);
    EXPECT_NEAR(right[0], above[0], 0.01);
    EXPECT_LT(right[1], above[1]);
}

TEST_F(CameraTest, ProjectAndUnprojectAPoint)
{
    // The target is the centre of the window.
    auto centre = project(0, 20, 0);
    EXPECT_NEAR(centre[0], width / 2.0, 1e-3);
    EXPECT_NEAR(centre[1], height / 2.0, 1e-3);

    float sx, sy, sz;
    ASSERT_TRUE(project_point(7, 3, -4, sx, sy, sz));
    float x, y, z;
    // The way back counts rows from the top with the last row as 0 from the bottom, one below
    // the forward projection's count.
    ASSERT_TRUE(unproject_point(sx, sy - 1, sz, height, x, y, z));
    EXPECT_NEAR(x, 7, 1e-2);
    EXPECT_NEAR(y, 3, 1e-2);
    EXPECT_NEAR(z, -4, 1e-2);
}

TEST_F(CameraTest, OrthographicBranchForFieldsOfViewOfZeroOrLess)
{
    camera.view_cone_tangent = 0.5f;
    apply_projection(camera, *device, 1, 100, -1);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[15], 1);
    EXPECT_FLOAT_EQ(projection[11], 0);
    EXPECT_NEAR(camera.view_cone_tangent, std::tan(89 * 3.1415927 / 180), 1e-2);
    // top = near × tan(0.5 degrees) × 100.
    float top = std::tan(0.5f * 3.1415927f / 180) * 100;
    EXPECT_NEAR(projection[5], 1 / top, 1e-4);

    apply_projection(camera, *device, 1, 100, 90);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_FLOAT_EQ(projection[11], -1);
    EXPECT_NEAR(projection[5], 1, 1e-5);
    EXPECT_NEAR(projection[0], float(height) / width, 1e-5);
}

}  // namespace
