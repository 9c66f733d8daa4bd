// Object files through the resolver on a real OpenGL context: binary, text and containers with
// their textures, failures that leave the slot empty, saving and loading back.
#include "gfx2d/image_bmp.h"
#include "gfx3d/object_building_commands.h"
#include "gfx3d/object_commands.h"
#include "object_fixtures.h"
#include "scene_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

// A text object that the tests below load as one mesh of two triangles whose frame 1 has a centre
// z of 1; it is also rewritten to refill a slot before each failure case.
const char* square_text = "DDDA 1.0 4 0 0 1 0 1 1 0 1 1 255 0 0 4 0 0 1 1 2 2 3 3 "
                          "2 4 0 0 0 1 0 0 1 1 0 0 1 0 4 0 0 1 1 0 1 1 1 1 0 1 1\n";
// A one-triangle text object; in the container test it becomes the second mesh, and its triangle
// reads back with corner values of 2 and colour 0x00FF00.
const char* triangle_text = "DDDA 1.0 0 1 0 255 0 3 0 0 1 0 2 0 1 3 0 0 0 2 0 0 0 2 0\n";

// Adds file writing to the OpenGL scene fixture. Every file lands in the fixture's private
// directory, so writing square.dda or bad.dda again replaces the earlier content.
class SceneFilesTest : public GlSceneTest {
protected:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The temporary ofstream is closed at the end of this statement, so the file is complete
        // before the returned path reaches load_object.
        std::ofstream(directory + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 std::streamsize(bytes.size()));
        return directory + name;
    }
    // Text goes through text_bytes, so both overloads share the one binary writer.
    std::string write(const std::string& name, const std::string& text) { return write(name, text_bytes(text)); }
};

TEST_F(SceneFilesTest, LoadsEachFormatAndFailuresLeaveTheSlotEmpty)
{
    BinaryFixture binary;
    // The binary fixture holds one colour, three texture coordinates and one frame of three
    // vertices, which load_object counts as one triangle.
    binary.version = 1.02;
    binary.colours = {0x0000FF};
    binary.coordinates = {{0, 0}, {1, 0}, {0, 1}};
    binary.frames = {{{0, 0, 0, 5, 0}, {1, 0, 0, 5, 0}, {0, 1, 0, 5, 0}}};
    // Slot 1 takes the binary .ddd file and slot 2 the text .dda file; both go through the same
    // load_object call.
    load_object(write("old.ddd", binary.bytes()).c_str(), 1);
    load_object(write("square.dda", square_text).c_str(), 2);
    EXPECT_TRUE(slot(1).loaded);
    EXPECT_TRUE(slot(2).loaded);
    // A single object file gives a plain slot; only the container test below sets multi_mesh.
    EXPECT_FALSE(slot(2).multi_mesh);
    EXPECT_EQ(count_object_triangles(1), 1);
    EXPECT_EQ(count_object_triangles(2), 2);
    // Frame 1's bounds come from its vertices: a centre z of 1 and a radius above 0.7.
    const MeshFrame& frame = slot(2).meshes[0].frames[1];
    EXPECT_NEAR(frame.centre[2], 1, 1e-6);
    EXPECT_GT(frame.radius, 0.7f);

    // Each frame-based failure case is the good binary fixture with one part removed, so that
    // change alone makes the load fail.
    BinaryFixture no_frames = binary;
    no_frames.frames.clear();
    BinaryFixture empty_frame = binary;
    empty_frame.frames = {{}};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"zero frames", no_frames.bytes()},
        {"frame 0 without vertices", empty_frame.bytes()},
        {"hostile index", text_bytes("DDDA 1.0 0 1 0 0 0 3 0 0 9 0 2 0 1 3 0 0 0 1 1 1 2 2 2")},
        {"not an object", text_bytes("hello")},
    };
    for (const Case& c : cases) {
        // A loaded slot is emptied first, whatever the new file holds.
        load_object(write("square.dda", square_text).c_str(), 3);
        // ASSERT stops the loop if the refill failed, because an empty slot afterwards would then
        // prove nothing.
        ASSERT_TRUE(slot(3).loaded) << c.name;
        // Every case uses the same file name; each write truncates the previous case's content.
        load_object(write("bad.dda", c.bytes).c_str(), 3);
        EXPECT_FALSE(slot(3).loaded) << c.name;
        // Failure removes the meshes as well, not just the loaded flag.
        EXPECT_EQ(slot(3).meshes.size(), 0) << c.name;
    }

    // A name that resolves nowhere changes nothing.
    load_object((directory + "missing.dda").c_str(), 2);
    // Slot 2 still holds the square loaded at the start of the test.
    EXPECT_TRUE(slot(2).loaded);
}

TEST_F(SceneFilesTest, ContainerWithTwoMeshesAndTwoTextures)
{
    ImageBuffer image;
    image.width = image.height = 2;
    // Sixteen bytes of value 200 for four pixels, four bytes each. Both texture files hold the
    // same image, so only their order in the container matters.
    image.pixels.assign(16, 200);
    write("red.bmp", encode_bmp(image));
    write("blue.bmp", encode_bmp(image));
    write("square.dda", square_text);
    write("triangle.dda", triangle_text);
    // The loader takes CRLF line ends, a leading ';' line and spaces around '='. The numbers in
    // the file start at 1 and the indices in the slot start at 0: 1ta=2 gives texture_a 1, and
    // 1tb=1 gives texture_b 0.
    std::string container = ";DDW scene\r\n[textures]\r\ncount=2\r\n1=red.bmp\r\n2 = blue.bmp\r\n"
                            "[objects]\r\ncount = 2\r\n1=square.dda\r\n1ta=2\r\n1tb=1\r\n2=triangle.dda\r\n";
    load_object(write("scene.ddw", container).c_str(), 5);
    ObjectSlot& scene = slot(5);
    ASSERT_TRUE(scene.loaded);
    EXPECT_TRUE(scene.multi_mesh);
    ASSERT_EQ(scene.textures.size(), 2);
    EXPECT_TRUE(glIsTexture(scene.textures[0]));
    EXPECT_TRUE(glIsTexture(scene.textures[1]));
    ASSERT_EQ(scene.meshes.size(), 2);
    EXPECT_EQ(scene.meshes[0].texture_a, 1);
    EXPECT_EQ(scene.meshes[0].texture_b, 0);
    EXPECT_EQ(scene.meshes[1].texture_a, 0);
    // Two triangles from the square plus one from the triangle.
    EXPECT_EQ(count_object_triangles(5), 3);

    // The triangle index runs across the meshes: triangle 2 is the second mesh's first.
    DoubleArray corners;
    // Triangle 2 comes after the square's triangles 0 and 1, so it is read from the triangle mesh.
    get_triangle(5, 0, 2, corners);
    EXPECT_EQ(engine.last_error_code, 0);
    EXPECT_EQ(corners.size(0), 3);
    // One row per corner, nine values each; column 5 holds the colour.
    EXPECT_EQ(corners.size(1), 9);
    EXPECT_EQ(corners(1, 0), 2);   // second corner x
    EXPECT_EQ(corners(2, 1), 2);   // third corner y
    EXPECT_EQ(corners(0, 5), 0x00FF00); // colour
    get_triangle(5, 0, 3, corners);
    // Index 3 equals the total count, one past the last triangle.
    EXPECT_EQ(engine.last_error_code, error_out_of_bounds);

    // The texture name is kept here because reloading the slot empties scene.textures.
    GLuint first_texture = scene.textures[0];
    load_object(write("square.dda", square_text).c_str(), 5);
    EXPECT_FALSE(glIsTexture(first_texture));   // emptying the slot deleted its textures
    EXPECT_FALSE(slot(5).multi_mesh);
}

TEST_F(SceneFilesTest, ContainerCountsAreCutToTheLinesOfTheirSection)
{
    write("triangle.dda", triangle_text);
    // The count claims two billion objects, but the section has only three lines, so the mesh list
    // is cut to three.
    load_object(write("scene.ddw", ";DDW\n[objects]\ncount=2000000000\n1=triangle.dda\n1ta=7\n").c_str(), 6);
    ASSERT_TRUE(slot(6).loaded);
    // Three lines in the section: three meshes at most, the ones no line names stay empty.
    ASSERT_EQ(slot(6).meshes.size(), 3);
    EXPECT_EQ(slot(6).meshes[0].frames.size(), 1);
    EXPECT_EQ(slot(6).meshes[2].frames.size(), 0);
    // Meshes with no frames add no triangles, so the total is the triangle's one.
    EXPECT_EQ(count_object_triangles(6), 1);
    // There is no [textures] section, so 1ta=7 points past an empty list.
    EXPECT_EQ(slot(6).textures.size(), 0);
    EXPECT_EQ(slot(6).meshes[0].texture_a, -1);   // names no texture of the container
}

TEST_F(SceneFilesTest, SavedObjectsLoadBackTheSame)
{
    load_object(write("square.dda", square_text).c_str(), 1);
    // Saving to a .ddd file writes the binary form of a text-loaded object. Loading it into slot 2
    // then checks the round trip vertex by vertex.
    ASSERT_TRUE(save_object((directory + "saved.ddd").c_str(), 1));
    load_object((directory + "saved.ddd").c_str(), 2);
    ASSERT_TRUE(slot(2).loaded);
    const MeshObjectX& a = slot(1).meshes[0];
    const MeshObjectX& b = slot(2).meshes[0];
    ASSERT_EQ(a.frames.size(), b.frames.size());
    // The comparison covers x, z, v and colour, and each must match exactly.
    for (int32_t f = 0; f < a.frames.size(); ++f) {
        ASSERT_EQ(a.frames[f].source.size(), b.frames[f].source.size());
        for (int32_t i = 0; i < a.frames[f].source.size(); ++i) {
            EXPECT_EQ(a.frames[f].source[i].x, b.frames[f].source[i].x);
            EXPECT_EQ(a.frames[f].source[i].z, b.frames[f].source[i].z);
            EXPECT_EQ(a.frames[f].source[i].v, b.frames[f].source[i].v);
            EXPECT_EQ(a.frames[f].source[i].colour, b.frames[f].source[i].colour);
        }
    }
    // A mem: name is refused for saving.
    EXPECT_FALSE(save_object("mem://00000010.00000001", 1));
    // Slot 9 was never loaded, so there is nothing to save.
    EXPECT_FALSE(save_object((directory + "empty.ddd").c_str(), 9));

    // More colours than the file's one-byte index can name: refused, and no file is written.
    begin_object(3);
    // Colours 0x010000 to 0x01012B are all distinct, 300 in all.
    for (int i = 0; i < 300; ++i) add_object_vertex(i, i % 2, 0, 0, 0, 0x010000 + i);
    end_object();
    ASSERT_TRUE(slot(3).loaded);
    EXPECT_FALSE(save_object((directory + "many.ddd").c_str(), 3));
    // No file exists afterwards, not even an empty one.
    EXPECT_FALSE(std::ifstream(directory + "many.ddd").good());
}



}  // namespace
