// The object converter end to end: OBJ and MD2 files written here, converted to both object
// forms, loaded by the engine and compared triangle by triangle; and what it refuses.
#include "gfx3d/object_commands.h"
#include "gfx3d/objects/normal_table.h"
#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

// One expected corner: what get_triangle reports.
struct Corner {
    // The nine fields in the order get_triangle fills a corner's row: position, texture
    // coordinate, colour as 0x00BBGGRR, then normal. expect_triangles compares them by column
    // index 0 to 8.
    float x, y, z, u, v;
    uint32_t colour;
    float nx, ny, nz;
};
using Triangle = std::vector<Corner>;

class ModelConvertTest : public GlSceneTest {
protected:
    void write(const std::string& name, const std::string& bytes)
    {
        // Binary mode and an explicit size keep the embedded zero bytes of MD2 data. The temporary
        // stream closes at the end of the statement, so the file is complete before convert runs.
        std::ofstream(directory + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }

    // Runs the tool; its exit code, with what it printed in `output`.
    int convert(const std::string& in, const std::string& out)
    {
        // Standard output and standard error both go to the file "output" in the test directory.
        // That file is replaced on every run, so `output` only ever holds the latest conversion.
        std::string command = std::string(MARLUNE_BINARY_DIR) + "/tools/marlune_convert " + directory + in + " " +
                              directory + out + " >" + directory + "output 2>&1";
        int status = std::system(command.c_str());
        output = read_file(directory + "output");
        // std::system returns a wait status. A normal exit yields the tool's own code. A tool
        // killed by a signal yields -1, which matches neither 0 nor 1 in any expectation here.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool exists(const std::string& name)
    {
        struct stat info;
        // This is true for any entry stat can see, file or folder. The refusal cases use it to
        // demand that no output was left behind.
        return stat((directory + name).c_str(), &info) == 0;
    }

    // Loads the file into slot 1 and compares every triangle of every frame; binary files hold
    // normals as the nearest table entry.
    void expect_triangles(const std::string& file, const std::vector<std::vector<Triangle>>& frames, bool table_normals)
    {
        // Both object forms run through the same checks, so each failure is tagged with the file
        // it came from.
        SCOPED_TRACE(file);
        load_object((directory + file).c_str(), 1);
        ASSERT_TRUE(slot(1).loaded);
        // Frames belong to the first mesh. The triangle count is checked against frame 0 alone,
        // because every expected frame has the same number of triangles.
        ASSERT_EQ(slot(1).meshes[0].frames.size(), int32_t(frames.size()));
        ASSERT_EQ(count_object_triangles(1), int32_t(frames[0].size()));
        DoubleArray corners;
        for (size_t f = 0; f < frames.size(); ++f)
            for (size_t t = 0; t < frames[f].size(); ++t) {
                // The frame and triangle indexes go in as doubles. `corners` is filled with three
                // rows of nine values.
                get_triangle(1, double(f), double(t), corners);
                for (int32_t c = 0; c < 3; ++c) {
                    const Corner& e = frames[f][t][c];
                    float normal[3] = {e.nx, e.ny, e.nz};
                    // The binary form stores a normal as a table index, so the expectation becomes
                    // the table entry nearest the authored normal. The comparison stays exact
                    // because both sides then hold the same table floats.
                    if (table_normals) std::memcpy(normal, normal_table[nearest_normal_index(e.nx, e.ny, e.nz)], sizeof normal);
                    // EXPECT_EQ on doubles is exact. The expectations are built from the same
                    // float values the files hold, so no tolerance is needed.
                    const double expected[9] = {e.x, e.y, e.z, e.u, e.v, double(e.colour), normal[0], normal[1], normal[2]};
                    for (int32_t k = 0; k < 9; ++k)
                        EXPECT_EQ(corners(c, k), expected[k]) << "frame " << f << " triangle " << t << " corner " << c
                                                              << " field " << k;
                }
            }
    }

    // Combined standard output and standard error of the last convert call.
    std::string output;
};

// Five positions, four texture coordinates and two normals. The triangle's -3 is relative,
// counting back from the five positions defined so far. So it names position 3, (1, 1, 0), with
// texture coordinate 4, (0, 1).
const char* quad_and_triangle_obj = R"(# a quad and a triangle sharing an edge
mtllib paint.mtl
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 2 0.5 -1.25
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
vn 0.6 0 0.8
usemtl red
f 1/1/1 2/2/1 3/3/1 4/4/1
usemtl blue
f 2/2/2 5/3/2 -3/4/2
)";

// Red carries a texture whose file name follows an -s option with three values; the converter must
// skip the option and report only stone.png. Blue has no texture.
const char* paint_mtl = R"(newmtl red
Kd 1 0 0
map_Kd -s 1 1 1 stone.png
newmtl blue
Kd 0 0 1
)";

TEST_F(ModelConvertTest, WavefrontModelToBothForms)
{
    write("model.obj", quad_and_triangle_obj);
    write("paint.mtl", paint_mtl);
    // Kd 1 0 0 and Kd 0 0 1, packed with red in the low byte as 0x00BBGGRR.
    const uint32_t red = 0x0000FF, blue = 0xFF0000;
    auto corner = [](float x, float y, float z, float u, float v, uint32_t colour, float nx, float ny, float nz) {
        return Corner{x, y, z, u, v, colour, nx, ny, nz};
    };
    // The quad becomes the fan (1, 2, 3), (1, 3, 4).
    std::vector<Triangle> triangles = {
        {corner(0, 0, 0, 0, 0, red, 0, 0, 1), corner(1, 0, 0, 1, 0, red, 0, 0, 1), corner(1, 1, 0, 1, 1, red, 0, 0, 1)},
        {corner(0, 0, 0, 0, 0, red, 0, 0, 1), corner(1, 1, 0, 1, 1, red, 0, 0, 1), corner(0, 1, 0, 0, 1, red, 0, 0, 1)},
        {corner(1, 0, 0, 1, 0, blue, 0.6f, 0, 0.8f), corner(2, 0.5f, -1.25f, 1, 1, blue, 0.6f, 0, 0.8f),
         corner(1, 1, 0, 0, 1, blue, 0.6f, 0, 0.8f)},
    };
    ASSERT_EQ(convert("model.obj", "model.dda"), 0) << output;
    // The texture is reported once, for red only; blue adds no line.
    EXPECT_EQ(output, "texture: stone.png\n");
    expect_triangles("model.dda", {triangles}, false);
    // An upper-case extension still selects the binary form.
    ASSERT_EQ(convert("model.obj", "model.DDD"), 0) << output;
    expect_triangles("model.DDD", {triangles}, true);
}

TEST_F(ModelConvertTest, MaterialLibrariesOutsideTheModelsFolderAreNotRead)
{
    // The library exists one folder up: only the refusal keeps its red off the face.
    write("paint.mtl", paint_mtl);
    ASSERT_EQ(mkdir((directory + "sub").c_str(), 0700), 0);
    write("sub/model.obj", "mtllib ../paint.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
    // The refusal is only a warning. Conversion still exits with 0, and the face falls back to the
    // default material.
    ASSERT_EQ(convert("sub/model.obj", "model.dda"), 0) << output;
    EXPECT_NE(output.find("material library \"../paint.mtl\" lies outside the model's folder"), std::string::npos)
        << output;
    // Fallback corners are white with texture coordinate (0, 0). The normal is (0, 0, 0) in the
    // text form, since the file has none.
    Corner a{0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, 0}, b{1, 0, 0, 0, 0, 0xFFFFFF, 0, 0, 0}, c{0, 1, 0, 0, 0, 0xFFFFFF, 0, 0, 0};
    expect_triangles("model.dda", {{{a, b, c}}}, false);
}

TEST_F(ModelConvertTest, WavefrontModelWithoutNormalsGetsThemInTheBinaryForm)
{
    write("flat.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_EQ(convert("flat.obj", "flat.ddd"), 0) << output;
    // The file has no material, so nothing is printed.
    EXPECT_EQ(output, "");
    // The generated normal of the counter-clockwise triangle (0,0,0), (1,0,0), (0,1,0) points
    // along +z. expect_triangles then snaps it to its table entry.
    Corner a{0, 0, 0, 0, 0, 0xFFFFFF, 0, 0, 1}, b{1, 0, 0, 0, 0, 0xFFFFFF, 0, 0, 1}, c{0, 1, 0, 0, 0, 0xFFFFFF, 0, 0, 1};
    expect_triangles("flat.ddd", {{{a, b, c}}}, true);
}

// An MD2 model: 4 vertices, 2 triangles, 3 texture coordinates on a 64 x 32 skin, 2 frames.
struct Md2Fixture {
    // One MD2 frame: a per-axis scale and offset, then for each vertex one byte per coordinate
    // plus a normal-table index.
    struct Frame {
        float scale[3], translate[3];
        std::vector<std::array<uint8_t, 4>> vertices;   // x, y, z, normal index
    };
    // Texture coordinates are in skin pixels. In expected(), (32, 8) becomes u = 32 / 64 = 0.5 and
    // v = 1 - 8 / 32 = 0.75.
    std::vector<std::array<int16_t, 2>> coordinates = {{0, 0}, {32, 8}, {64, 32}};
    // Each triangle holds three vertex indexes, then three texture-coordinate indexes.
    std::vector<std::array<uint16_t, 6>> triangles = {{0, 1, 2, 0, 1, 2}, {0, 2, 3, 0, 2, 1}};
    // Frame 1's last vertex uses normal 161, which is accepted here; 162 appears among the
    // refusals.
    std::vector<Frame> frames = {
        {{1, 1, 1}, {0, 0, 0}, {{0, 0, 0, 5}, {10, 0, 0, 5}, {10, 10, 0, 5}, {0, 10, 0, 6}}},
        {{0.5f, 0.25f, 2}, {-1, 2, 0.5f}, {{0, 0, 0, 7}, {10, 0, 4, 8}, {10, 10, 0, 9}, {0, 10, 2, 161}}},
    };
    int32_t skin_width = 64, skin_height = 32;
    // 12 bytes of scale, 12 of offset and a 16-byte name make 40, then 4 bytes per vertex: 40 + 16
    // = 56 for four vertices.
    int32_t frame_size() const { return 40 + 4 * int32_t(frames[0].vertices.size()); }

    std::string bytes() const
    {
        // After the 4-byte magic come sixteen int32 header fields, 68 bytes in all: version 8,
        // skin size, frame size, one skin, the counts with no GL commands, then the offsets. With
        // this fixture skins start at 68, coordinates at 132, triangles at 144 and frames at 168,
        // and the file ends at 280. The GL command offset equals the end, so that block is empty.
        std::string out = "IDP2";
        // Values are written in host byte order.
        auto put32 = [&](int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
        int32_t skins_at = 68, st_at = skins_at + 64, tris_at = st_at + 4 * int32_t(coordinates.size());
        int32_t frames_at = tris_at + 12 * int32_t(triangles.size());
        int32_t end = frames_at + frame_size() * int32_t(frames.size());
        for (int32_t v : {8, skin_width, skin_height, frame_size(), 1, int32_t(frames[0].vertices.size()),
                          int32_t(coordinates.size()), int32_t(triangles.size()), 0, int32_t(frames.size()), skins_at,
                          st_at, tris_at, frames_at, end, end})
            put32(v);
        std::string skin = "models/hero.pcx";
        // The skin name field is 64 bytes, padded with zeros.
        skin.resize(64, '\0');
        out += skin;
        for (auto& st : coordinates) {
            put16(uint16_t(st[0]));
            put16(uint16_t(st[1]));
        }
        for (auto& t : triangles)
            for (uint16_t i : t) put16(i);
        for (const Frame& f : frames) {
            for (float v : f.scale) out.append(reinterpret_cast<const char*>(&v), 4);
            for (float v : f.translate) out.append(reinterpret_cast<const char*>(&v), 4);
            // The frame name field is filled with 16 'f' bytes and has no terminator.
            out.append(16, 'f');
            for (auto& v : f.vertices) out.append(reinterpret_cast<const char*>(v.data()), 4);
        }
        return out;
    }

    // Decodes each corner as the converter is expected to: stored byte times scale plus offset,
    // pixel coordinates divided by the skin size with v flipped, white, and the normal-table
    // entry. For example, frame 1 vertex 1 is (10, 0, 4) with scale (0.5, 0.25, 2) and offset (-1,
    // 2, 0.5), which gives (4, 2, 8.5).
    std::vector<std::vector<Triangle>> expected() const
    {
        std::vector<std::vector<Triangle>> result;
        for (const Frame& f : frames) {
            std::vector<Triangle> triangles_of_frame;
            for (auto& t : triangles) {
                Triangle triangle;
                for (int k = 0; k < 3; ++k) {
                    const auto& v = f.vertices[t[k]];
                    const auto& st = coordinates[t[3 + k]];
                    const float* n = normal_table[v[3]];
                    triangle.push_back({v[0] * f.scale[0] + f.translate[0], v[1] * f.scale[1] + f.translate[1],
                                        v[2] * f.scale[2] + f.translate[2], float(st[0]) / float(skin_width),
                                        1.0f - float(st[1]) / float(skin_height), 0xFFFFFF, n[0], n[1], n[2]});
                }
                triangles_of_frame.push_back(triangle);
            }
            result.push_back(triangles_of_frame);
        }
        return result;
    }
};

TEST_F(ModelConvertTest, Md2ModelToBothFormsWithEveryFrame)
{
    Md2Fixture md2;
    write("hero.md2", md2.bytes());
    // Both forms are compared with table_normals false, because every MD2 normal is already a
    // table entry and expected() uses it as is.
    for (const char* out : {"hero.dda", "hero.ddd"}) {
        ASSERT_EQ(convert("hero.md2", out), 0) << output;
        // The skin path is reported exactly as stored in the file.
        EXPECT_EQ(output, "texture: models/hero.pcx\n");
        expect_triangles(out, md2.expected(), false);
    }
}

TEST_F(ModelConvertTest, RefusesWhatTheFormatsCannotHold)
{
    // colours.obj: one triangle in each of `count` colours, all different.
    auto write_colours = [&](int count) {
        std::string name = "colours" + std::to_string(count);
        // The `mtl` text is built alongside the OBJ, one material per triangle.
        std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nmtllib " + name + ".mtl\n", mtl;
        for (int i = 0; i < count; ++i) {
            mtl += "newmtl m" + std::to_string(i) + "\nKd " + std::to_string(i % 20 / 19.0) + " " +
                   std::to_string(i / 20 / 19.0) + " 0.5\n";
            obj += "usemtl m" + std::to_string(i) + "\nf 1 2 3\n";
        }
        write(name + ".obj", obj);
        write(name + ".mtl", mtl);
    };
    write_colours(256);
    write_colours(255);
    Md2Fixture bad_vertex, bad_normal, short_table;
    // The second triangle's third vertex becomes 4, while the model only has vertices 0 to 3.
    bad_vertex.triangles[1][2] = 4;
    bad_normal.frames[1].vertices[2][3] = 162;
    std::string truncated = short_table.bytes();
    // Dropping the last byte cuts the final vertex of the last frame, while the header's offsets
    // still point to the old end.
    truncated.resize(truncated.size() - 1);
    write("bad_vertex.md2", bad_vertex.bytes());
    write("bad_normal.md2", bad_normal.bytes());
    write("truncated.md2", truncated);
    write("far.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n");
    // With three positions defined, -4 points before the first one.
    write("relative.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n");
    write("coordinate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/2 3/1\n");
    write("line.obj", "v 0 0 0\nv 1 0 0\nf 1 2\n");
    write("empty.obj", "v 0 0 0\n# no faces\n");
    write("nan.obj", "v 0 nan 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    write("good.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Md2Fixture huge;
    // Frame 1 vertex 1 has x byte 10, so 10 * 3e38 = 3e39 exceeds the largest float. Vertex 0 has
    // x byte 0 and stays in range, which is why the message names vertex 1.
    huge.frames[1].scale[0] = 3e38f;
    write("huge.md2", huge.bytes());
    // One face of 1.5 million corners: fewer vertices than the engine's limit as loaded, three
    // times as many once drawn as triangles.
    std::string vast = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf";
    // 500000 repeats of three corners give 1500000 corners. The fan splits them into 1499998
    // triangles of three vertices each, 4499994 in all, which is the figure in the expected
    // message.
    for (int i = 0; i < 500000; ++i) vast += " 1 2 3";
    write("vast.obj", vast + "\n");

    // Each refusal must exit with `code`, print text containing `message`, and leave no file at
    // `out`.
    struct Case {
        const char* in;
        const char* out;
        int code;
        const char* message;
    } cases[] = {
        {"colours256.obj", "colours256.ddd", 1, "256 colours: a binary object holds at most 255"},
        {"bad_vertex.md2", "bad.ddd", 1, "triangle 1 refers to vertex 4"},
        {"bad_normal.md2", "bad.dda", 1, "frame 1 vertex 2 has normal 162"},
        {"truncated.md2", "bad.ddd", 1, "outside the file"},
        {"far.obj", "bad.ddd", 1, "line 4: position 4 does not exist (3 defined so far)"},
        {"relative.obj", "bad.ddd", 1, "line 4: position -4 does not exist"},
        {"coordinate.obj", "bad.ddd", 1, "line 5: texture coordinate 2 does not exist"},
        {"line.obj", "bad.ddd", 1, "line 3: a face needs at least 3 corners"},
        {"empty.obj", "bad.dda", 1, "no faces"},
        {"nan.obj", "bad.dda", 1, "line 1: \"v\" needs numbers"},
        {"missing.obj", "bad.dda", 1, "cannot be read"},
        {"good.obj", "good.obj2", 1, "must end in .ddd (binary) or .dda (text)"},
        {"huge.md2", "bad.dda", 1, "frame 1 vertex 1 lies beyond the range of a float"},
        {"vast.obj", "bad.dda", 1, "needs 4499994 vertices over its frames; the engine loads at most 4194304"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convert(c.in, c.out), c.code) << c.in;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.in << ": " << output;
        // A refused conversion must leave no partial output file behind.
        EXPECT_FALSE(exists(c.out)) << c.in;
    }
    // An OBJ file named like an object is not overwritten by its own conversion.
    std::string obj_text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The input has an object extension but OBJ content. Converting it onto itself must be refused
    // before anything is written.
    write("self.dda", obj_text);
    EXPECT_EQ(convert("self.dda", "self.dda"), 1);
    EXPECT_NE(output.find("is the input file itself"), std::string::npos) << output;
    // The file must still hold exactly the OBJ text.
    EXPECT_EQ(read_file(directory + "self.dda"), obj_text);
    // The text form has no colour table to overflow, and 255 colours fit the binary one.
    EXPECT_EQ(convert("colours256.obj", "colours256.dda"), 0) << output;
    load_object((directory + "colours256.dda").c_str(), 2);
    EXPECT_EQ(count_object_triangles(2), 256);
    EXPECT_EQ(convert("colours255.obj", "colours255.ddd"), 0) << output;
    load_object((directory + "colours255.ddd").c_str(), 3);
    // ASSERT rather than EXPECT, so the triangle lookup below never reads past the last triangle.
    ASSERT_EQ(count_object_triangles(3), 255);
    DoubleArray corners;
    // Triangle 254 comes from material m254.
    get_triangle(3, 0, 254, corners);
    // 254 % 20 = 14 and 254 / 20 = 12. Each channel is multiplied by 255 and rounded to nearest,
    // giving 0xBC, 0xA1 and 0x80.
    EXPECT_EQ(corners(0, 5), double(0x80A1BC));   // Kd 14/19 12/19 0.5 as 0x00BBGGRR
}

}  // namespace
