// Shader programs loaded from files into slots: drawing with them (pixels read back), uniforms,
// broken sources, programs from a resource archive, and what happens without a program.
#include "draw_fixture.h"
#include "files/archive.h"
#include "files/file_resolver.h"
#include "foundation/last_error.h"
#include "gfx2d/gl_extensions.h"
#include "gfx3d/shader_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Fixed-function transform only, so geometry lands where the fixed pipeline would put it.
constexpr const char* vertex_source = "void main() { gl_Position = ftransform(); }\n";
// Red comes from the level uniform and blue is always full: level 1 gives (255, 0, 255), and level
// 0 gives (0, 0, 255).
constexpr const char* fragment_source =
    "uniform float level;\n"
    "void main() { gl_FragColor = vec4(level, 0.0, 1.0, 1.0); }\n";

// Draw fixture with a floor mesh; the tests are skipped when the driver lacks shader object entry
// points.
class Shaders : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // GTEST_SKIP in SetUp skips the test body as well.
        if (gl_ext.glCreateShaderObjectARB == nullptr) GTEST_SKIP() << "the driver has no shader objects";
        add_floor_frame(floor, 10, 20);
        finish_mesh(floor);
        // Clears any error set during setup, so each test starts at code 0.
        clear_last_error();
    }

    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = temp_dir + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Clears, draws the floor and returns the pixel where the point (0, 20, 0) projects, with
    // channels from 0 to 255.
    std::array<int, 3> centre_after_drawing()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(floor);
        std::array<float, 2> centre = project(0, 20, 0);
        return pixel(int(centre[0]), int(centre[1]));
    }

    std::string error_log()
    {
        // If the file is absent, the stream fails and the returned text is empty.
        std::ifstream in(temp_dir + "ErrorLog.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    MeshObjectX floor;
};

TEST_F(Shaders, AProgramPaintsAndItsUniformChangesThePaint)
{
    ASSERT_TRUE(load_shader(3, write("v.glsl", vertex_source).c_str(), write("f.glsl", fragment_source).c_str()));
    // Element 0 of a slot is nonzero once the program is loaded.
    EXPECT_NE(scene->shaders[3][0], 0);
    use_shader(3);
    set_shader_uniform("level", 1);
    EXPECT_EQ(centre_after_drawing(), (std::array<int, 3>{255, 0, 255}));
    set_shader_uniform("level", 0);
    EXPECT_EQ(centre_after_drawing(), (std::array<int, 3>{0, 0, 255}));

    // 255 and -1 go back to fixed-function drawing: the white floor.
    for (double none : {255.0, -1.0}) {
        use_shader(3);
        use_shader(none);
        EXPECT_EQ(scene->current_shader, -1);
        EXPECT_EQ(centre_after_drawing(), (std::array<int, 3>{255, 255, 255}));
    }
    // Deleting the program in use stops using it.
    use_shader(3);
    delete_shader(3);
    EXPECT_EQ(scene->shaders[3][0], 0);
    EXPECT_EQ(scene->current_shader, -1);
    EXPECT_EQ(centre_after_drawing(), (std::array<int, 3>{255, 255, 255}));
    // None of these calls set an error.
    EXPECT_EQ(engine.last_error_code, 0);
}

TEST_F(Shaders, OneReadableStageIsAProgram)
{
    // A missing fragment file is not an error: element 2 stays 0, while elements 0 and 1 are set.
    ASSERT_TRUE(load_shader(4, write("v.glsl", vertex_source).c_str(), (temp_dir + "absent.glsl").c_str()));
    EXPECT_NE(scene->shaders[4][0], 0);
    EXPECT_NE(scene->shaders[4][1], 0);
    EXPECT_EQ(scene->shaders[4][2], 0);
    EXPECT_EQ(engine.last_error_code, 0);
}

TEST_F(Shaders, BrokenSourcesLeaveTheSlotEmptyWithTheDriversLog)
{
    // With debug mode on, failures write the stage's failure text to ErrorLog.txt.
    engine.debug_mode = 1;
    std::string good_vertex = write("v.glsl", vertex_source), good_fragment = write("f.glsl", fragment_source);
    std::string broken = write("broken.glsl", "void main() { this is not a shader }\n");
    struct Case {
        std::string vertex, fragment, failure;
    } cases[] = {
        {broken, good_fragment, "vertex shader failed"},
        {good_vertex, broken, "fragment shader failed"},
        // Both compile, but the fragment stage's varying has no vertex stage writing it.
        {good_vertex, write("varying.glsl", "varying vec4 tint; void main() { gl_FragColor = tint; }\n"),
         "link shader failed"},
    };
    for (const Case& c : cases) {
        // Each case starts from a loaded slot 5, to show that failure empties it, not just that it
        // stays unfilled.
        ASSERT_TRUE(load_shader(5, good_vertex.c_str(), good_fragment.c_str()));
        clear_last_error();
        EXPECT_FALSE(load_shader(5, c.vertex.c_str(), c.fragment.c_str())) << c.failure;
        for (int32_t object : scene->shaders[5]) EXPECT_EQ(object, 0) << c.failure;
        // Error code 3 for every failing stage; the log text names which stage failed.
        EXPECT_EQ(engine.last_error_code, 3) << c.failure;
        EXPECT_NE(error_log().find(c.failure), std::string::npos) << c.failure;
    }
    // Drawing goes on with the fixed pipeline.
    use_shader(5);
    EXPECT_EQ(centre_after_drawing(), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(Shaders, SlotsOutsideTheTableAndUndeclaredUniforms)
{
    // Slot 255 is outside the shader table and gives error 7, as does -1 below.
    EXPECT_FALSE(load_shader(255, "v.glsl", "f.glsl"));
    EXPECT_EQ(engine.last_error_code, 7);
    clear_last_error();
    delete_shader(-1);
    EXPECT_EQ(engine.last_error_code, 7);

    ASSERT_TRUE(load_shader(6, write("v.glsl", vertex_source).c_str(), write("f.glsl", fragment_source).c_str()));
    use_shader(6);
    std::string channel = temp_dir + "channel.txt";
    // While debug mode is on, debug messages go to the file this variable names.
    setenv("MARLUNE_DEBUG_CHANNEL", channel.c_str(), 1);
    engine.debug_mode = 1;
    // Neither name is declared in the program, so each call only reports to the debug channel.
    set_shader_uniform("nowhere", 1);
    set_shader_attribute("elsewhere", 1);
    // Unset before reading, so later tests write nothing to this file.
    unsetenv("MARLUNE_DEBUG_CHANNEL");
    std::ifstream in(channel);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("undefined uniform:"), std::string::npos);
    EXPECT_NE(text.str().find("nowhere"), std::string::npos);
    EXPECT_NE(text.str().find("undefined attrib:"), std::string::npos);
    EXPECT_NE(text.str().find("elsewhere"), std::string::npos);
}

TEST_F(Shaders, SourcesFromTheProgramsArchive)
{
    std::vector<uint8_t> vertex(vertex_source, vertex_source + std::strlen(vertex_source));
    std::vector<uint8_t> fragment(fragment_source, fragment_source + std::strlen(fragment_source));
    std::vector<uint8_t> archive =
        build_archive({{"paint.vert", vertex}, {"paint.frag", fragment}}, ArchivePositions::from_end);
    ASSERT_FALSE(archive.empty());
    std::ofstream(temp_dir + "program", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    // With the archive path set, the shaders/ names resolve to the paint.vert and paint.frag
    // entries.
    main_resolver().set_archive_path(temp_dir + "program");
    bool loaded = load_shader(7, "shaders/paint.vert", "shaders/paint.frag");
    // Reset before asserting, so a failure does not leave the archive path set for later tests.
    main_resolver().set_archive_path("");
    ASSERT_TRUE(loaded);
    use_shader(7);
    set_shader_uniform("level", 1);
    EXPECT_EQ(centre_after_drawing(), (std::array<int, 3>{255, 0, 255}));
}

}  // namespace
