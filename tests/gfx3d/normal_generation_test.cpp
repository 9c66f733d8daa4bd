// Normals per face and smoothed, tangents, and the present flags.
#include "gfx3d/meshes/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

MeshVertex vertex_at(float x, float y, float z, float u = 0, float v = 0)
{
    MeshVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.u = u;
    vertex.v = v;
    set_vertex_colour(vertex, 0x808080);
    return vertex;
}

MeshVertex marker(uint32_t code)
{
    MeshVertex vertex{};
    set_vertex_colour(vertex, code);
    return vertex;
}

MeshObjectX mesh_of(std::initializer_list<MeshVertex> source)
{
    MeshObjectX mesh;
    mesh.frames.append(MeshFrame());
    for (const MeshVertex& vertex : source) mesh.frames[0].source.append(vertex);
    rebuild_colour_table(mesh);
    return mesh;
}

void expect_normal(const MeshVertex& vertex, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(vertex.nx, x, 1e-5) << what;
    EXPECT_NEAR(vertex.ny, y, 1e-5) << what;
    EXPECT_NEAR(vertex.nz, z, 1e-5) << what;
}

TEST(NormalGeneration, PerFaceFollowsTheExpandedWinding)
{
    // A counter-clockwise fan and a strip in the plane z = 0: every corner faces +z, the strip's
    // second triangle included although its corners come in the other order.
    MeshObjectX mesh = mesh_of({marker(marker_fan), vertex_at(0, 0, 0), vertex_at(1, 0, 0), vertex_at(1, 1, 0),
                                vertex_at(0, 1, 0), marker(marker_strip), vertex_at(0, 0, 1), vertex_at(1, 0, 1),
                                vertex_at(0, 1, 1), vertex_at(1, 1, 1)});
    generate_normals_and_tangents(mesh, true, false, false);
    EXPECT_EQ(mesh.normals_present, 1);
    EXPECT_EQ(mesh.tangents_present, 0);
    const MeshFrame& frame = mesh.frames[0];
    for (int32_t k : {1, 2, 3, 4, 6, 7, 8, 9}) expect_normal(frame.source[k], 0, 0, 1, "flat corner");
    expect_normal(frame.source[0], 0, 0, 0, "a marker is in no triangle");
}

TEST(NormalGeneration, SmoothingSharesNormalsBetweenEqualPositions)
{
    // Two separate triangles of a roof meeting along the edge x = 0: one slopes toward -x, the other
    // toward +x, twice as large.
    auto roof = [] {
        return mesh_of({vertex_at(0, 1, 0), vertex_at(-1, 0, 0), vertex_at(0, 1, 1), vertex_at(0, 1, 0),
                        vertex_at(0, 1, 1), vertex_at(2, -1, 0)});
    };
    MeshObjectX flat = roof();
    generate_normals_and_tangents(flat, true, false, false);
    const float h = std::sqrt(0.5f);
    expect_normal(flat.frames[0].source[0], -h, h, 0, "left face");
    expect_normal(flat.frames[0].source[3], h, h, 0, "right face");

    MeshObjectX smooth = roof();
    generate_normals_and_tangents(smooth, true, true, false);
    // The edge's corners get the area-weighted sum (-1, 1, 0) + (2, 2, 0), normalised.
    const float length = std::sqrt(1.0f + 9.0f);
    for (int32_t k : {0, 2, 3, 4}) expect_normal(smooth.frames[0].source[k], 1 / length, 3 / length, 0, "shared edge");
    expect_normal(smooth.frames[0].source[1], -h, h, 0, "left outer corner");
    expect_normal(smooth.frames[0].source[5], h, h, 0, "right outer corner");
}

TEST(NormalGeneration, TangentsFollowTheTextureDirections)
{
    // u grows along x and v along y: tangent x, binormal y; a degenerate mapping contributes 0.
    MeshObjectX mesh = mesh_of({vertex_at(0, 0, 0, 0, 0), vertex_at(2, 0, 0, 1, 0), vertex_at(0, 2, 0, 0, 1),
                                vertex_at(5, 0, 0, 0, 0), vertex_at(6, 0, 0, 0, 0), vertex_at(5, 1, 0, 0, 0)});
    generate_normals_and_tangents(mesh, false, false, true);
    EXPECT_EQ(mesh.tangents_present, 1);
    EXPECT_EQ(mesh.normals_present, 0);
    const MeshVertex& corner = mesh.frames[0].source[1];
    EXPECT_NEAR(corner.tx, 1, 1e-5);
    EXPECT_NEAR(corner.ty, 0, 1e-5);
    EXPECT_NEAR(corner.bx, 0, 1e-5);
    EXPECT_NEAR(corner.by, 1, 1e-5);
    EXPECT_EQ(corner.nz, 0);   // normals were not asked for
    const MeshVertex& degenerate = mesh.frames[0].source[4];
    EXPECT_EQ(degenerate.tx, 0);
    EXPECT_EQ(degenerate.by, 0);
}

TEST(NormalGeneration, PresentNormalsAreKept)
{
    MeshObjectX mesh = mesh_of({vertex_at(0, 0, 0), vertex_at(1, 0, 0), vertex_at(0, 1, 0)});
    mesh.frames[0].source[0].nx = 7;
    mesh.normals_present = 1;
    generate_normals_and_tangents(mesh, true, true, false);
    EXPECT_EQ(mesh.frames[0].source[0].nx, 7);
}

}  // namespace
