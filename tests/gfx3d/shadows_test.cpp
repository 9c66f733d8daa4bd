// Stencil shadows: shadow data of a closed mesh, silhouettes, and the darkened floor.
#include "draw_fixture.h"

namespace {

// A closed box, every face counter-clockwise seen from outside.
void add_box_frame(MeshObjectX& mesh, float cx, float cy, float cz, float half)
{
    float x0 = cx - half, x1 = cx + half, y0 = cy - half, y1 = cy + half, z0 = cz - half, z1 = cz + half;
    auto face = [](QuadCorner a, QuadCorner b, QuadCorner c, QuadCorner d) {
        return std::array<QuadCorner, 6>{a, b, c, a, c, d};
    };
    std::array<std::array<QuadCorner, 6>, 6> faces = {
        face({x0, y0, z1, 0, 0}, {x1, y0, z1, 0, 0}, {x1, y1, z1, 0, 0}, {x0, y1, z1, 0, 0}),   // +z
        face({x1, y0, z0, 0, 0}, {x0, y0, z0, 0, 0}, {x0, y1, z0, 0, 0}, {x1, y1, z0, 0, 0}),   // -z
        face({x1, y0, z1, 0, 0}, {x1, y0, z0, 0, 0}, {x1, y1, z0, 0, 0}, {x1, y1, z1, 0, 0}),   // +x
        face({x0, y0, z0, 0, 0}, {x0, y0, z1, 0, 0}, {x0, y1, z1, 0, 0}, {x0, y1, z0, 0, 0}),   // -x
        face({x0, y1, z1, 0, 0}, {x1, y1, z1, 0, 0}, {x1, y1, z0, 0, 0}, {x0, y1, z0, 0, 0}),   // +y
        face({x0, y0, z0, 0, 0}, {x1, y0, z0, 0, 0}, {x1, y0, z1, 0, 0}, {x0, y0, z1, 0, 0})};  // -y
    MeshFrame frame;
    for (const auto& corners : faces)
        for (const QuadCorner& corner : corners) {
            MeshVertex vertex{};
            vertex.x = corner.x;
            vertex.y = corner.y;
            vertex.z = corner.z;
            set_vertex_colour(vertex, 0x00FFFFFF);
            frame.source.append(vertex);
        }
    mesh.frames.append(std::move(frame));
    mesh.colour_table.append(0x00FFFFFF);
}

TEST(ShadowData, ClosedBoxHasANeighbourOnEveryEdgeAndOneSilhouetteLoop)
{
    MeshObjectX box;
    add_box_frame(box, 0, 0, 0, 1);
    finish_mesh(box);
    build_shadow_data(box);
    ASSERT_EQ(box.shadow_triangles.size(), 12);
    ASSERT_EQ(box.shadow_edges.size(), 36);
    for (const ShadowEdge& edge : box.shadow_edges) EXPECT_GE(edge.neighbour, 0);
    // 8 corners once welded.
    int32_t largest = 0;
    for (const ShadowTriangle& triangle : box.shadow_triangles)
        for (int32_t corner : triangle.corner) largest = std::max(largest, corner);
    EXPECT_EQ(largest, 7);

    // A light straight above sees the top on one side of the plane test and the rest on the
    // other; either way the silhouette is the square of the top's four edges.
    const float light[3] = {0, 50, 0};
    mark_silhouette(box, box.frames[0].triangles.data(), light);
    int silhouettes = 0;
    for (const ShadowEdge& edge : box.shadow_edges) silhouettes += edge.silhouette;
    EXPECT_EQ(silhouettes, 4);

    // An open quad: its outer edges have no neighbour, its diagonal two.
    MeshObjectX quad;
    add_floor_frame(quad, 1);
    finish_mesh(quad);
    build_shadow_data(quad);
    int open_edges = 0;
    for (const ShadowEdge& edge : quad.shadow_edges) open_edges += edge.neighbour < 0;
    EXPECT_EQ(open_edges, 4);
}

using ShadowPassTest = DrawTest;

TEST_F(ShadowPassTest, CasterDarkensTheFloorUnderItByHalf)
{
    MeshObjectX floor, box;
    add_floor_frame(floor, 30);
    finish_mesh(floor);
    add_box_frame(box, 0, 10, 0, 3);
    finish_mesh(box);
    draw(floor);

    apply_light({lights, shadow_pass_open, *device, cull_mode}, -3, 0xFFFFFF, std::array<float, 3>{0, 100, 0}.data(),
                std::array<float, 3>{0, 0, 0}.data(), 1, false);
    ASSERT_TRUE(shadow_pass_open);
    // Opening again changes nothing.
    open_shadow_pass(shadow_pass_open);
    draw(box);
    EXPECT_FALSE(box.shadow_triangles.empty());
    // The caster itself is not drawn, and no vertex buffer was needed.
    EXPECT_EQ(box.static_buffer, 0u);
    close_shadow_pass(shadow_pass_open, *device, cull_mode);
    EXPECT_FALSE(shadow_pass_open);
    close_shadow_pass(shadow_pass_open, *device, cull_mode);

    auto under = project(0, 0, 0);
    auto beside = project(15, 0, 0);
    auto shaded = pixel(int(under[0]), int(under[1]));
    EXPECT_NEAR(shaded[0], 128, 2);
    EXPECT_NEAR(shaded[2], 128, 2);
    EXPECT_EQ(pixel(int(beside[0]), int(beside[1])), (std::array<int, 3>{255, 255, 255}));
    // The stencil is clear again and the 3D state restored.
    unsigned char stencil = 1;
    glReadPixels(int(under[0]), height - 1 - int(under[1]), 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean writes[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, writes);
    EXPECT_TRUE(writes[0]);
}

}  // namespace
