// Binary and text objects read from bytes: versions, fans, failures and their log lines, and the
// round trips through both writers.
#include "gfx3d/objects/normal_table.h"
#include "gfx3d/objects/object_reader.h"
#include "gfx3d/objects/object_writer.h"
#include "object_fixtures.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

namespace {

// Binary fixtures are read through a .dda path too, so the reader picks the form from the bytes.
// The path is what failure log lines name.
bool read(MeshObject& mesh, const std::vector<uint8_t>& bytes, const char* path = "objects/thing.dda")
{
    return read_object_mesh(mesh, bytes.data(), bytes.size(), path);
}

// Two frames of one red triangle and one green strip marker-started triangle.
BinaryFixture two_frame_fixture(double version)
{
    BinaryFixture fixture;
    fixture.version = version;
    // Colour 0 is red and colour 1 is green, in 0x00BBGGRR. Vertices use only these two indexes.
    // The table has three entries, so index 3 is the first one past its end.
    fixture.colours = {0x000000FF, 0x0000FF00, marker_strip};
    fixture.coordinates = {{0.25f, 0.5f}, {1, 0}, {0, 1}, {0.5f, 0.75f}};
    // Each vertex is x, y, z, normal index, colour index. Positions are multiples of 0.5, so
    // version 1.02 quantisation with quantum 0.5 reproduces them exactly.
    fixture.frames = {
        {{1, 2, 3, 5, 0}, {2, 2, 3, 5, 1}, {1, 4, 3, 84, 0}, {3.5f, 0.5f, 0, 52, 1}},
        {{1.5f, 2, 3, 5, 0}, {2, 2.5f, 3, 5, 1}, {1, 4, 0, 84, 0}, {3, 0, 0, 32, 1}},
    };
    return fixture;
}

TEST(BinaryObjects, Version102And20DifferOnlyInTheSignOfV)
{
    MeshObjectX old_mesh, new_mesh;
    ASSERT_TRUE(read(old_mesh, two_frame_fixture(1.02).bytes()));
    ASSERT_TRUE(read(new_mesh, two_frame_fixture(2.0).bytes()));
    EXPECT_EQ(old_mesh.normals_present, 1);
    ASSERT_EQ(old_mesh.frames.size(), 2);
    ASSERT_EQ(new_mesh.frames.size(), 2);
    for (int32_t f = 0; f < 2; ++f) {
        ASSERT_EQ(old_mesh.frames[f].source.size(), 4);
        ASSERT_EQ(new_mesh.frames[f].source.size(), 4);
        for (int32_t i = 0; i < 4; ++i) {
            const MeshVertex& a = old_mesh.frames[f].source[i];
            const MeshVertex& b = new_mesh.frames[f].source[i];
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
            EXPECT_EQ(a.nx, b.nx);
            EXPECT_EQ(a.ny, b.ny);
            EXPECT_EQ(a.nz, b.nz);
            EXPECT_EQ(a.u, b.u);
            // This is the only difference between the versions: v is negated.
            EXPECT_EQ(a.v, -b.v);
            EXPECT_EQ(a.colour, b.colour);
            EXPECT_EQ(a.colour_index, b.colour_index);
            EXPECT_EQ(a.r, b.r);
        }
    }
    const MeshVertex& first = new_mesh.frames[0].source[0];
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(first.nz, 1);   // entry 5 is (0, 0, 1)
    // Coordinate 0 is (0.25, 0.5). Version 2.0 reads v as written, so version 1.02 gives -0.5.
    EXPECT_EQ(first.v, 0.5f);
    EXPECT_EQ(first.colour, 0x000000FFu);
    // The colour's low byte is red, and each channel is spread to the range 0 to 1.
    EXPECT_EQ(first.r, 1);
    EXPECT_EQ(first.g, 0);
    // Old files fill tangent and binormal with entry 0; 2.0 files leave them unset.
    EXPECT_EQ(old_mesh.frames[0].source[0].tx, normal_table[0][0]);
    EXPECT_EQ(old_mesh.frames[0].source[0].bz, normal_table[0][2]);
    EXPECT_EQ(first.tx, 0);
}

TEST(BinaryObjects, FailuresLeaveTheMeshEmptyWithTheirLogLines)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
    };
    auto fixture_with = [](auto change) {
        BinaryFixture fixture = two_frame_fixture(2.0);
        change(fixture);
        return fixture.bytes();
    };
    std::vector<uint8_t> truncated = two_frame_fixture(2.0).bytes();
    truncated.resize(truncated.size() - 1);
    std::vector<uint8_t> huge_count = two_frame_fixture(2.0).bytes();
    const int32_t claimed = 0x7FFFFFFF;
    // Offset 20 comes after the 4-byte magic, the 8-byte version and the frame and colour counts.
    // Claiming INT32_MAX coordinates must end as a read error.
    std::memcpy(huge_count.data() + 4 + 8 + 8, &claimed, 4);   // texture coordinate count
    // Log lines end in CRLF, and a bad version adds its own line before the read error.
    const char* version_lines = "Wrong .ddd version.\r\n# read error\r\nobjects/thing.dda\r\n";
    const char* read_lines = "# read error\r\nobjects/thing.dda\r\n";
    Case cases[] = {
        {"version 1.01", fixture_with([](BinaryFixture& f) { f.version = 1.01; }), version_lines},
        {"version 2.01", fixture_with([](BinaryFixture& f) { f.version = 2.01; }), version_lines},
        {"truncated last vertex", truncated, read_lines},
        {"count larger than the file", huge_count, read_lines},
        {"normal index 162", fixture_with([](BinaryFixture& f) { f.frames[1][2].normal_index = 162; }), read_lines},
        {"colour index past the table", fixture_with([](BinaryFixture& f) { f.frames[0][3].colour_index = 3; }),
         read_lines},
        {"fewer texture coordinates than vertices",
         fixture_with([](BinaryFixture& f) { f.coordinates.pop_back(); }), read_lines},
        {"no colour table at all", fixture_with([](BinaryFixture& f) { f.colours.clear(); }), read_lines},
    };
    // A new sandbox per case keeps each log to that case's lines only.
    for (const Case& c : cases) {
        ErrorLogSandbox sandbox;
        MeshObjectX mesh;
        EXPECT_FALSE(read(mesh, c.bytes)) << c.name;
        // A failed read keeps nothing: no frames and no colour table.
        EXPECT_EQ(mesh.frames.size(), 0) << c.name;
        EXPECT_EQ(mesh.colour_table.size(), 0) << c.name;
        EXPECT_EQ(sandbox.log(), c.log) << c.name;
    }
}

TEST(BinaryObjects, ZeroFramesAndNegativeCountsReadAsEmpty)
{
    ErrorLogSandbox sandbox;
    BinaryFixture fixture = two_frame_fixture(2.0);
    fixture.frames.clear();
    MeshObjectX mesh;
    EXPECT_TRUE(read(mesh, fixture.bytes()));
    EXPECT_EQ(mesh.frames.size(), 0);
    std::vector<uint8_t> negative = two_frame_fixture(2.0).bytes();
    const int32_t minus_one = -1;
    // Offset 12 is the frame count. -1 there reads as no frames, even though frame bytes follow,
    // and nothing is logged.
    std::memcpy(negative.data() + 4 + 8, &minus_one, 4);   // frame count
    EXPECT_TRUE(read(mesh, negative));
    EXPECT_EQ(mesh.frames.size(), 0);
    EXPECT_EQ(sandbox.log(), "");
}

// The 1.02 read goes out through the writer and back in; the colour table and every compared field
// must survive unchanged.
TEST(BinaryObjects, SavedObjectsReadBackTheSame)
{
    MeshObjectX loaded;
    ASSERT_TRUE(read(loaded, two_frame_fixture(1.02).bytes()));
    std::vector<uint8_t> saved = write_binary_object(loaded);
    MeshObjectX again;
    ASSERT_TRUE(read(again, saved));
    ASSERT_EQ(again.frames.size(), loaded.frames.size());
    EXPECT_EQ(std::vector<uint32_t>(again.colour_table.begin(), again.colour_table.end()),
              std::vector<uint32_t>(loaded.colour_table.begin(), loaded.colour_table.end()));
    for (int32_t f = 0; f < loaded.frames.size(); ++f) {
        ASSERT_EQ(again.frames[f].source.size(), loaded.frames[f].source.size());
        for (int32_t i = 0; i < loaded.frames[f].source.size(); ++i) {
            const MeshVertex& a = loaded.frames[f].source[i];
            const MeshVertex& b = again.frames[f].source[i];
            EXPECT_EQ(std::vector<float>({a.x, a.y, a.z, a.nx, a.ny, a.nz, a.u, a.v}),
                      std::vector<float>({b.x, b.y, b.z, b.nx, b.ny, b.nz, b.u, b.v}));
            EXPECT_EQ(a.colour, b.colour);
            EXPECT_EQ(a.colour_index, b.colour_index);
        }
    }
}

// A vertex names its colour in one byte: 256 colours save and read back, 257 are refused instead
// of wrapping into wrong colours and fan markers.
TEST(BinaryObjects, SavingRefusesMoreColoursThanAByteCanName)
{
    // Vertex 0 is a fan marker and counts as one table colour. Vertices 1 onward each get their
    // own colour 0x010000 + i, so the table holds exactly `colours` entries.
    for (int colours : {256, 257}) {
        MeshObjectX mesh;
        mesh.frames.append(MeshFrame());
        MeshVertex fan{};
        set_vertex_colour(fan, marker_fan);
        mesh.frames[0].source.append(fan);
        for (int i = 1; i < colours; ++i) {
            MeshVertex vertex{};
            vertex.x = float(i);
            set_vertex_colour(vertex, uint32_t(0x010000 + i));
            mesh.frames[0].source.append(vertex);
        }
        rebuild_colour_table(mesh);
        ASSERT_EQ(mesh.colour_table.size(), colours);
        // In memory every index names its own entry, past 255 too (the cel-shading ramp row).
        EXPECT_EQ(int(mesh.frames[0].source[colours - 1].colour_index), colours - 1);
        std::vector<uint8_t> saved = write_binary_object(mesh);
        // On refusal the writer returns no bytes at all.
        if (colours > max_binary_object_colours) {
            EXPECT_TRUE(saved.empty());
            continue;
        }
        MeshObjectX again;
        ASSERT_TRUE(read(again, saved));
        for (int32_t i = 0; i < colours; ++i)
            EXPECT_EQ(again.frames[0].source[i].colour, mesh.frames[0].source[i].colour) << i;
    }
}

TEST(BinaryObjects, SavingSnapsNormalsToTheNearestEntry)
{
    MeshObjectX mesh;
    mesh.frames.append(MeshFrame());
    MeshVertex vertex{};
    vertex.nx = 0.1f;
    vertex.ny = 0.05f;
    vertex.nz = 2.0f;   // not unit length: normalised before the search
    set_vertex_colour(vertex, 0x00AABBCC);
    // Three identical corners, one triangle's worth.
    for (int i = 0; i < 3; ++i) mesh.frames[0].source.append(vertex);
    rebuild_colour_table(mesh);
    MeshObjectX again;
    ASSERT_TRUE(read(again, write_binary_object(mesh)));
    // The same unnormalised vector goes to nearest_normal_index, so the expectation relies on that
    // function normalising as well.
    int expected = nearest_normal_index(0.1f, 0.05f, 2.0f);
    EXPECT_EQ(again.frames[0].source[1].nx, normal_table[expected][0]);
    EXPECT_EQ(again.frames[0].source[1].nz, normal_table[expected][2]);
}

// Layout: magic and version, 4 texture coordinates, then 1 polygon. The polygon has colour 255 128
// 1 and 4 corners as vertex and coordinate index pairs. Last come 2 frames, each a vertex count
// followed by positions; `#` starts a comment.
const char* text_square_10 = R"(DDDA 1.0   # a square with one texture coordinate per corner
4
0 0  1 0  1 1  0 1
1
255 128 1  4  0 0  1 1  2 2  3 3
2
4
0 0 0  1 0 0  1 1 0  0 1 0
4
0 0 1  1 0 1  1 1 1  0 1 1
)";

TEST(TextObjects, Version10SquareBecomesAFanPerFrame)
{
    MeshObjectX mesh;
    ASSERT_TRUE(read(mesh, text_bytes(text_square_10)));
    EXPECT_EQ(mesh.normals_present, 0);
    ASSERT_EQ(mesh.frames.size(), 2);
    const MeshFrame& frame = mesh.frames[1];
    // A fan marker followed by the four corners.
    ASSERT_EQ(frame.source.size(), 5);
    EXPECT_EQ(frame.source[0].colour, marker_fan);
    EXPECT_EQ(frame.source[0].r, 1);
    EXPECT_EQ(frame.source[2].x, 1);
    EXPECT_EQ(frame.source[2].z, 1);
    EXPECT_EQ(frame.source[2].nx, 0);
    EXPECT_EQ(frame.source[3].u, 1);
    // Corner 2 uses coordinate (1, 1); text files also have v negated on reading.
    EXPECT_EQ(frame.source[3].v, -1);
    // Red 255 sits in the low byte, then green 128 and blue 1, giving 0x0180FF.
    EXPECT_EQ(frame.source[3].colour, 0x0180FFu);
    // The marker's colour enters the table first, so the polygon's colour is index 1.
    EXPECT_EQ(std::vector<uint32_t>(mesh.colour_table.begin(), mesh.colour_table.end()),
              (std::vector<uint32_t>{marker_fan, 0x0180FF}));
    EXPECT_EQ(frame.source[3].colour_index, 1);

    mesh.build_drawable();
    // Corners 0 1 2 3 give the triangles (0, 1, 2) and (0, 2, 3).
    const int expected[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(frame.triangles.size(), 6);
    for (int k = 0; k < 6; ++k) {
        const MeshVertex& corner = frame.source[1 + expected[k]];
        EXPECT_EQ(frame.triangles[k].x, corner.x) << k;
        EXPECT_EQ(frame.triangles[k].y, corner.y) << k;
    }
}

TEST(TextObjects, Version11CarriesNormalsAndColoursKeepTheirLowByte)
{
    // No texture coordinates, then one polygon of three corners with colour 511 -1 2.9, each
    // corner naming coordinate index 7. Then one frame of three vertices, each with a position and
    // a normal. With an empty coordinate table the index is not checked, unlike the one-entry
    // table among the failures below.
    const char* text = "DDDA\n1.1\n0\n1 511 -1 2.9 3 0 7 1 7 2 7\n1 3\n"
                       "0 0 0 0 0 1\n1 0 0 0 1 0\n0 1 0 1 0 0\n";
    MeshObjectX mesh;
    ASSERT_TRUE(read(mesh, text_bytes(text)));
    ASSERT_EQ(mesh.frames.size(), 1);
    const MeshFrame& frame = mesh.frames[0];
    ASSERT_EQ(frame.source.size(), 4);
    EXPECT_EQ(frame.source[1].colour, 0x02FFFFu);   // 511 & 255, -1 & 255, 2.9 truncated
    EXPECT_EQ(frame.source[1].nz, 1);
    EXPECT_EQ(frame.source[2].ny, 1);
    EXPECT_EQ(frame.source[3].nx, 1);
    // No texture coordinates: the corners' coordinate indexes are unused and u, v stay 0.
    EXPECT_EQ(frame.source[3].u, 0);
    EXPECT_EQ(frame.source[3].v, 0);
}

TEST(TextObjects, NumbersReadLikeTheRuntimeLibrary)
{
    MeshObjectX mesh;
    // Version 1, no coordinates, one black triangle, and one frame of three vertices. Hex 0x10
    // gives 16 and "abc" gives 0. Trailing letters are dropped and a `#` ends the line. The unused
    // 6 is ignored.
    const char* positions = "DDDA 1 0 1 0 0 0 3 0 0 1 0 2 0 1 3 -2.5e1 0x10 abc 1.5xyz +2 -.5 3#comment\n 4 5 6";
    ASSERT_TRUE(read(mesh, text_bytes(positions)));
    const MeshFrame& frame = mesh.frames[0];
    ASSERT_EQ(frame.source.size(), 4);
    EXPECT_EQ(frame.source[1].x, -25);
    EXPECT_EQ(frame.source[1].y, 16);
    EXPECT_EQ(frame.source[1].z, 0);
    EXPECT_EQ(frame.source[2].x, 1.5f);
    EXPECT_EQ(frame.source[2].y, 2);
    EXPECT_EQ(frame.source[2].z, -0.5f);
    EXPECT_EQ(frame.source[3].x, 3);
    EXPECT_EQ(frame.source[3].y, 4);
}

TEST(TextObjects, FailuresLogAReadError)
{
    // Small files that name the same corners in every frame may not blow up memory: one huge
    // polygon over hundreds of frames passes the vertex limit; a 2048-corner fan over 2047 frames
    // (24.6 KB) stays just under it but would expand to 12.5 million triangle vertices.
    auto repeated_fan = [](int corners, int frames) {
        // No texture coordinates and one black polygon whose corners all name vertex 0, followed
        // by `frames` frames of one vertex at the origin.
        std::string text = "DDDA 1.0 0 1 0 0 0 " + std::to_string(corners);
        for (int k = 0; k < corners; ++k) text += " 0 0";
        text += " " + std::to_string(frames);
        for (int f = 0; f < frames; ++f) text += " 1 0 0 0";
        return text;
    };
    // 20001 vertices per frame, marker included, over 300 frames comes to more than six million.
    const std::string huge_polygon = repeated_fan(20000, 300);
    // 2049 vertices per frame, marker included, times 2047 frames is 4194303. The fan's 2046
    // triangles expand to 6138 vertices per frame, 12564486 over all frames.
    const std::string long_fan = repeated_fan(2048, 2047);
    struct Case {
        const char* name;
        const char* text;
        const char* log;
    } cases[] = {
        {"not an object", "OBJ 1.0 0 0 0", "# read error\r\nobjects/thing.dda\r\n"},
        {"version above 1.1", "DDDA 1.2 0 0 1 0", "# read error\r\nobjects/thing.dda\r\n"},
        {"ends inside a frame", "DDDA 1.0 0 1 0 0 0 3 0 0 1 0 2 0 1 3 0 0 0 1 1", "# read error\r\nobjects/thing.dda\r\n"},
        {"corner past the frame's vertices", "DDDA 1.0 0 1 0 0 0 3 0 0 1 0 3 0 1 3 0 0 0 1 1 1 2 2 2",
         "# read error\r\nobjects/thing.dda\r\n"},
        {"negative corner", "DDDA 1.0 0 1 0 0 0 3 0 0 -1 0 2 0 1 3 0 0 0 1 1 1 2 2 2",
         "# read error\r\nobjects/thing.dda\r\n"},
        {"texture index past the table", "DDDA 1.0 1 0 0 1 0 0 0 3 0 0 1 1 2 0 1 3 0 0 0 1 1 1 2 2 2",
         "# read error\r\nobjects/thing.dda\r\n"},
        {"count no int holds", "DDDA 1.0 1e12", "# read error\r\nobjects/thing.dda\r\n"},
        {"empty file", "", "# read error\r\nobjects/thing.dda\r\n"},
        {"hundreds of frames of one huge polygon", huge_polygon.c_str(), "# malloc error\r\nobjects/thing.dda\r\n"},
        {"thousands of frames of a long fan", long_fan.c_str(), "# malloc error\r\nobjects/thing.dda\r\n"},
    };
    for (const Case& c : cases) {
        // The case text is copied into a std::string, which text_bytes takes.
        std::string text = c.text;
        ErrorLogSandbox sandbox;
        MeshObjectX mesh;
        EXPECT_FALSE(read(mesh, text_bytes(text))) << c.name;
        EXPECT_EQ(mesh.frames.size(), 0) << c.name;
        EXPECT_EQ(sandbox.log(), c.log) << c.name;
    }
}

TEST(TextObjects, WrittenTextReadsBackToTheSameMesh)
{
    for (bool has_normals : {false, true}) {
        TextObjectFile object;
        object.has_normals = has_normals;
        object.coordinates = {{0.125f, 0.3f}, {1.0f / 3, 2}, {-1, 0.7f}};
        object.corners = {{0, 0}, {1, 1}, {2, 2}, {2, 0}, {1, 2}, {3, 1}};
        // Each polygon is a colour, a first corner and a corner count: two triangles, over corners
        // 0 to 2 and 3 to 5.
        object.polygons = {{0x00102030, 0, 3}, {0x00FFFFFF, 3, 3}};
        // Each frame vertex has 6 floats with normals, 3 without.
        const size_t stride = has_normals ? 6 : 3;
        for (int f = 0; f < 3; ++f) {
            std::vector<float> frame;
            // Values such as i / 7 have no short decimal form. Exact equality therefore shows the
            // writer prints enough digits for each float to read back unchanged.
            for (size_t i = 0; i < 4 * stride; ++i) frame.push_back(float(f) * 0.1f + float(i) / 7.0f - 1e-3f);
            object.frames.push_back(frame);
        }
        std::string text = write_text_object(object);
        MeshObjectX mesh;
        ASSERT_TRUE(read(mesh, text_bytes(text))) << text;
        ASSERT_EQ(mesh.frames.size(), 3);
        for (int f = 0; f < 3; ++f) {
            const MeshFrame& frame = mesh.frames[f];
            // Each polygon reads back as a fan marker plus its three corners: 2 * 4 = 8.
            ASSERT_EQ(frame.source.size(), 8);
            int32_t k = 0;
            for (const TextPolygon& polygon : object.polygons) {
                EXPECT_EQ(frame.source[k++].colour, marker_fan);
                for (int32_t c = 0; c < polygon.corner_count; ++c) {
                    const MeshVertex& vertex = frame.source[k++];
                    const TextCorner& corner = object.corners[size_t(polygon.first_corner + c)];
                    const float* expected = &object.frames[size_t(f)][size_t(corner.vertex) * stride];
                    EXPECT_EQ(vertex.x, expected[0]);
                    EXPECT_EQ(vertex.y, expected[1]);
                    EXPECT_EQ(vertex.z, expected[2]);
                    EXPECT_EQ(vertex.nx, has_normals ? expected[3] : 0.0f);
                    EXPECT_EQ(vertex.nz, has_normals ? expected[5] : 0.0f);
                    EXPECT_EQ(vertex.u, object.coordinates[size_t(corner.coordinate)].u);
                    EXPECT_EQ(vertex.v, -object.coordinates[size_t(corner.coordinate)].v);
                    EXPECT_EQ(vertex.colour, polygon.colour);
                }
            }
        }
    }
}

}  // namespace

namespace {

// The loader's quick path for plain decimals must give exactly what std::from_chars gives.
TEST(TextObjects, NumbersMatchTheLibraryParserBitForBit)
{
    // 1e22 is the largest power of ten a double holds exactly, and 1e23 is not exact. 4.9e-324 is
    // the smallest subnormal double, and 3.4028235e38 lies at the float limit. "7." has a bare
    // point.
    std::vector<std::string> numbers = {"0",        "-0",          "1e22",     "1e23",  "123456789012345",
                                        "1234567890123456", "0.1",  "-0.30000000000000004", "4.9e-324",
                                        "1e-22",    "1e-23",       "3.4028235e38", "1E5", "2.5e+3", "7."};
    // A 64-bit linear congruential generator with a fixed seed, so every run parses the same 20000
    // numbers. The shift drops the weaker low bits.
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text = (next() % 2 ? "-" : "") + std::to_string(next() % 100000000);
        int decimals = int(next() % 9);
        // The point goes decimals % (size - 1) places from the end, and at least 2 characters in,
        // so never ahead of a leading minus. For example, "12345" with 3 decimals becomes
        // "12.345".
        if (decimals > 0 && text.size() > 2) text.insert(text.size() - size_t(decimals % (text.size() - 1)), ".");
        // Exponents run from -25 to 24.
        if (next() % 4 == 0) text += "e" + std::to_string(int(next() % 50) - 25);
        numbers.push_back(text);
    }
    // One frame per number. Each frame has three vertices, with the number as the first vertex's
    // x.
    std::string object = "DDDA 1.0 0 1 0 0 0 3 0 0 1 0 2 0 " + std::to_string(numbers.size()) + " ";
    for (const std::string& number : numbers) object += "3 " + number + " 0 0 1 0 0 0 1 0\n";
    MeshObjectX mesh;
    ASSERT_TRUE(read(mesh, text_bytes(object)));
    ASSERT_EQ(mesh.frames.size(), int32_t(numbers.size()));
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::string& text = numbers[i];
        double expected = 0;
        // The sign is applied after parsing the digits, and the double is then rounded to float.
        // The loader must match that double-then-float result exactly.
        const char* first = text.data() + (text[0] == '-' ? 1 : 0);
        std::from_chars(first, text.data() + text.size(), expected);
        if (text[0] == '-') expected = -expected;
        // Source 0 is the fan marker, so the first vertex is source[1].
        EXPECT_EQ(mesh.frames[int32_t(i)].source[1].x, float(expected)) << text;
    }
}

}  // namespace
