// The engine's array growth, triangle expansion, bounds, colour tables and the normal table.
#include "gfx3d/meshes/mesh.h"
#include "gfx3d/objects/normal_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(GrowableArray, GrowsByItsRule)
{
    struct Case {
        // Growth happens when count + 1 reaches the capacity, and the new capacity is step x
        // (count + 1) / step + step. For example, the 512th append at step 128 gives 128 x 5 =
        // 640, and the 640th gives 768.
        int32_t step, initial, appends, capacity;
    } cases[] = {
        {128, 512, 1, 512},     // first append: the initial capacity is enough
        {128, 512, 511, 512},
        {128, 512, 512, 640},   // count + 1 reached 512: 128 x (512 / 128 + 1)
        {128, 512, 640, 768},
        {1, 1, 1, 2},           // slots' mesh arrays: step 1, initial 1
        {1, 1, 3, 4},
    };
    for (const Case& c : cases) {
        GrowableArray<int32_t> array(c.step, c.initial);
        for (int32_t i = 0; i < c.appends; ++i) array.append(i);
        EXPECT_EQ(array.capacity(), c.capacity) << c.step << "/" << c.initial << " after " << c.appends;
        EXPECT_EQ(array.size(), c.appends);
        EXPECT_EQ(array[c.appends - 1], c.appends - 1);
    }
    GrowableArray<int32_t> table;
    table.resize(4096);
    // 4224 is 128 x (4096 / 128 + 1), the same rule at step 128.
    EXPECT_EQ(table.capacity(), 4224);
}

TEST(GrowableArray, CopiesAreIndependentValues)
{
    GrowableArray<int32_t> a;
    a.append(1);
    // The copy owns its own elements: writing and appending to b leaves a unchanged.
    GrowableArray<int32_t> b = a;
    b[0] = 2;
    b.append(3);
    EXPECT_EQ(a[0], 1);
    EXPECT_EQ(a.size(), 1);
    // One more element does not reach b's capacity, so it still equals a's.
    EXPECT_EQ(b.capacity(), a.capacity());
    // Releasing a frees only a's storage; b keeps its elements.
    a.release();
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(b[1], 3);
}

// Vertices default to 0x0000FF, a plain colour that is never a marker.
MeshVertex at(float x, float y = 0, float z = 0, uint32_t colour = 0x0000FF)
{
    MeshVertex vertex{};
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    set_vertex_colour(vertex, colour);
    return vertex;
}

MeshVertex marker(uint32_t code)
{
    MeshVertex vertex{};
    set_vertex_colour(vertex, code);
    return vertex;
}

// The triangles of frame 0, each corner named by its x coordinate.
std::vector<std::vector<float>> triangles_of(const std::vector<MeshVertex>& source)
{
    MeshObjectX mesh;
    mesh.frames.append(MeshFrame());
    for (const MeshVertex& vertex : source) mesh.frames[0].source.append(vertex);
    rebuild_colour_table(mesh);
    mesh.build_drawable();
    std::vector<std::vector<float>> triangles;
    const MeshFrame& frame = mesh.frames[0];
    for (int32_t i = 0; i + 2 < frame.triangles.size(); i += 3)
        triangles.push_back({frame.triangles[i].x, frame.triangles[i + 1].x, frame.triangles[i + 2].x});
    EXPECT_EQ(mesh.working.size(), frame.triangles.size());
    return triangles;
}

TEST(TriangleExpansion, ListsStripsAndFans)
{
    using Triangles = std::vector<std::vector<float>>;
    struct Case {
        const char* name;
        std::vector<MeshVertex> source;
        Triangles expected;
    } cases[] = {
        {"plain vertices form a list", {at(0), at(1), at(2), at(3), at(4), at(5), at(6)}, {{0, 1, 2}, {3, 4, 5}}},
        {"strip of five", {marker(marker_strip), at(0), at(1), at(2), at(3), at(4)},
         {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}},
        {"square polygon as a fan", {marker(marker_fan), at(0), at(1), at(2), at(3)}, {{0, 1, 2}, {0, 2, 3}}},
        {"markers restart the pattern",
         {marker(marker_fan), at(0), at(1), at(2), at(3), marker(marker_fan), at(10), at(11), at(12),
          marker(marker_list), at(20), at(21), marker(marker_strip), at(30), at(31), at(32), at(33)},
         {{0, 1, 2}, {0, 2, 3}, {10, 11, 12}, {30, 31, 32}, {32, 31, 33}}},
        {"a strip after a fan starts with parity 0",
         {marker(marker_strip), at(0), at(1), at(2), at(3), marker(marker_strip), at(10), at(11), at(12), at(13)},
         {{0, 1, 2}, {2, 1, 3}, {10, 11, 12}, {12, 11, 13}}},
    };
    for (const Case& c : cases) EXPECT_EQ(triangles_of(c.source), c.expected) << c.name;
}

TEST(TriangleExpansion, SetsHasColoursFromTheTable)
{
    struct Case {
        std::vector<uint32_t> colours;
        int32_t has_colours;
    } cases[] = {
        {{0x00FFFFFF}, 0},
        {{marker_fan, 0x00FFFFFF, colour_none}, 0},
        {{marker_fan, 0x00FFFFFF, 0x00000000}, 1},
        {{0x00FF0000}, 1},
    };
    for (const Case& c : cases) {
        MeshObjectX mesh;
        for (uint32_t colour : c.colours) mesh.colour_table.append(colour);
        mesh.build_drawable();
        EXPECT_EQ(mesh.has_colours, c.has_colours);
    }
}

TEST(MeshColours, FloatFormAndTableRebuild)
{
    MeshVertex vertex{};
    set_vertex_colour(vertex, 0x00336699);
    // The low byte is red and the high byte blue, and alpha is always 1.
    EXPECT_FLOAT_EQ(vertex.r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(vertex.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(vertex.b, 0x33 / 255.0f);
    EXPECT_EQ(vertex.a, 1.0f);
    // Markers and colour_none set the vertex to opaque white, so the four parts sum to 4.
    for (uint32_t code : {colour_none, marker_fan, marker_strip, marker_list}) {
        set_vertex_colour(vertex, code);
        EXPECT_EQ(vertex.r + vertex.g + vertex.b + vertex.a, 4.0f);
    }

    MeshObjectX mesh;
    mesh.colour_table.append(0x12345678);   // stale entries go
    for (int f = 0; f < 2; ++f) {
        mesh.frames.append(MeshFrame());
        // Each frame is a fan marker, blue, green and blue again; frame 1 then adds red.
        for (uint32_t colour : {marker_fan, 0x0000FFu, 0x00FF00u, 0x0000FFu}) mesh.frames[f].source.append(at(0, 0, 0, colour));
    }
    mesh.frames[1].source.append(at(0, 0, 0, 0xFF0000));
    rebuild_colour_table(mesh);
    // The table keeps each colour once, in the order it is first met across frames. Vertices point
    // into it, so both blues share index 1.
    EXPECT_EQ(std::vector<uint32_t>(mesh.colour_table.begin(), mesh.colour_table.end()),
              (std::vector<uint32_t>{marker_fan, 0x0000FF, 0x00FF00, 0xFF0000}));
    std::vector<int> indexes;
    for (const MeshVertex& v : mesh.frames[1].source) indexes.push_back(v.colour_index);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 1, 3}));
}

TEST(MeshColours, MoreThan256ColoursAreNeverTakenForMarkers)
{
    // Markers are told by colour, never by index: entries past 255 cannot pose as the fan marker.
    std::vector<MeshVertex> source = {marker(marker_fan)};
    // 300 distinct colours give a table far past 256 entries, yet only the leading vertex is a fan
    // marker. The fan of 300 corners yields 300 - 2 = 298 triangles.
    for (int i = 0; i < 300; ++i) source.push_back(at(float(i), 0, 0, uint32_t(0x010000 + i)));
    EXPECT_EQ(triangles_of(source).size(), 298u);
}

TEST(MeshBounds, CentreAndRadiusOfTheTriangleVertices)
{
    MeshObjectX mesh;
    mesh.frames.append(MeshFrame());
    mesh.frames.append(MeshFrame());
    for (const MeshVertex& vertex : {at(0, 0, 0), at(4, 0, 0), at(0, 4, 0), at(7)}) mesh.frames[0].source.append(vertex);
    rebuild_colour_table(mesh);
    mesh.build_drawable();
    compute_bounds(mesh);
    const MeshFrame& frame = mesh.frames[0];
    // The centre is the mean of (0, 0, 0), (4, 0, 0) and (0, 4, 0), which is (4/3, 4/3, 0).
    EXPECT_FLOAT_EQ(frame.centre[0], 4.0f / 3);   // the dangling fourth vertex is in no triangle
    EXPECT_FLOAT_EQ(frame.centre[1], 4.0f / 3);
    EXPECT_FLOAT_EQ(frame.centre[2], 0);
    // The radius reaches the farthest corner, (4, 0, 0), at offsets 8/3 and -4/3 from the centre.
    EXPECT_NEAR(frame.radius, std::sqrt((8.0f / 3) * (8.0f / 3) + (4.0f / 3) * (4.0f / 3)), 1e-5);
    // A frame with no vertices gets radius 0.
    EXPECT_EQ(mesh.frames[1].radius, 0.0f);
}

TEST(NormalTable, EndsAndNearestEntries)
{
    EXPECT_FLOAT_EQ(normal_table[0][0], -0.525731f);
    EXPECT_FLOAT_EQ(normal_table[0][2], 0.850651f);
    EXPECT_FLOAT_EQ(normal_table[161][0], -0.688191f);
    EXPECT_FLOAT_EQ(normal_table[161][1], -0.587785f);
    EXPECT_FLOAT_EQ(normal_table[161][2], -0.425325f);
    // Every entry must be of unit length, and must be its own nearest match when scaled by 3. This
    // shows the lookup does not depend on the length of the vector it is given.
    for (int e = 0; e < normal_table_size; ++e) {
        const float* n = normal_table[e];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5) << e;
        // Every entry finds itself, also when given at another length.
        EXPECT_EQ(nearest_normal_index(n[0] * 3, n[1] * 3, n[2] * 3), e);
    }
    // The three axis directions are pinned to fixed entries.
    EXPECT_EQ(nearest_normal_index(0, 0, 1), 5);
    EXPECT_EQ(nearest_normal_index(0, 0, -1), 84);
    EXPECT_EQ(nearest_normal_index(1, 0, 0), 52);
}

}  // namespace
