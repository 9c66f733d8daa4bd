// Blending key frames on the GPU against blending on the CPU: both pictures read back pixel by
// pixel must be the same, and the draws only the CPU path can do must stay on it.
#include "draw_fixture.h"

#include "gfx2d/gl_extensions.h"
#include "gfx3d/drawing/gpu_blending.h"
#include "gfx3d/object_commands.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

enum class Colours { white, per_triangle, per_corner };

// How the ring's pieces are laid out in the source: a list of triangles, or (as text objects
// load) each piece a four-corner fan after a marker, the last pieces one strip.
enum class Layout { triangles, fans_and_strip };

MeshVertex marker_vertex(uint32_t marker)
{
    MeshVertex vertex{};
    set_vertex_colour(vertex, marker);
    return vertex;
}

// Eight pieces in a ring that widens, rises and turns over three frames.
void build_ring(MeshObjectX& mesh, Colours colours, Layout layout = Layout::triangles)
{
    // With fans each piece is a four-corner fan led by a marker vertex; otherwise it is one
    // triangle of three plain vertices and no markers.
    const bool fans = layout == Layout::fans_and_strip;
    for (int f = 0; f < 3; ++f) {
        MeshFrame frame;
        for (int t = 0; t < 8; ++t) {
            // 0.785 is close to a quarter turn over π, so the eight pieces sit round a full
            // circle; each frame turns them a further 0.3, widens the radius 8, 11, 14 and raises
            // them y 0, 2, 4.
            float angle = float(t) * 0.785f + float(f) * 0.3f, radius = 8 + 3 * float(f);
            float cx = radius * std::cos(angle), cz = radius * std::sin(angle), y = 2 * float(f);
            // Each corner is an x offset, a z offset and its u, v texture coordinates; a plain
            // triangle takes corners 0, 1 and 3, and a fan takes all four.
            const float corner[4][4] = {{-4, -3, 0, 0}, {4, -3, 1, 0}, {4, 3, 1, 1}, {-3, 4, 0, 1}};
            // Pieces 0 to 5 open with a fan marker; pieces 6 and 7 each open with a strip marker,
            // so their four corners expand as a strip rather than a fan.
            if (fans) frame.source.append(marker_vertex(t < 6 ? marker_fan : marker_strip));
            for (int k = 0; k < (fans ? 4 : 3); ++k) {
                const float* c = fans || k < 2 ? corner[k] : corner[3];
                // Colours have red in the low byte. Per triangle, piece 0 gives 0x20304F and piece
                // 1 gives 0x40608F. Per corner, k % 3 gives red, green, blue, then red again for
                // the fourth fan corner.
                uint32_t colour = colours == Colours::white          ? 0x00FFFFFFu
                                  : colours == Colours::per_triangle ? 0x203040u * uint32_t(t + 1) + 0x00000Fu
                                                                     : 0xFFu << (8 * (k % 3));
                MeshVertex vertex{};
                vertex.x = cx + c[0];
                vertex.y = y;
                vertex.z = cz + c[1];
                // Every vertex gets an upward normal.
                vertex.ny = 1;
                vertex.u = c[2];
                vertex.v = c[3];
                set_vertex_colour(vertex, colour);
                frame.source.append(vertex);
            }
        }
        mesh.frames.append(std::move(frame));
    }
    // The colour table is rebuilt from every frame's source colours before the mesh is finished.
    rebuild_colour_table(mesh);
    finish_mesh(mesh);
}

// 8 x 8 texels of four colours, with a transparent corner the alpha test removes.
GLuint patterned_texture()
{
    // 8 x 8 RGBA texels, four bytes each, in rows of increasing y.
    unsigned char texels[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            unsigned char* texel = texels + (y * 8 + x) * 4;
            texel[0] = static_cast<unsigned char>(x * 32 + 20);
            texel[1] = static_cast<unsigned char>(y * 32 + 10);
            texel[2] = static_cast<unsigned char>((x ^ y) * 30);
            // Only the 2 x 2 block at x, y below 2 is fully transparent; every other texel is
            // opaque.
            texel[3] = x < 2 && y < 2 ? 0 : 255;
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Both filters are linear with no mipmap levels uploaded. A mipmapping minification filter
    // would leave this single-level texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

class GpuBlendingTest : public DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        // The buffer-object entry points must be loaded, or no GPU path can be tried at all.
        ASSERT_NE(gl_ext.glGenBuffersARB, nullptr);
        ASSERT_TRUE(blend_programs_ready(scene->blend_programs)) << "the driver offers no shader objects";
        // As the engine draws: the alpha test removes the texture's transparent texels.
        glEnable(GL_ALPHA_TEST);
        // Cases that set texture1 to 1 draw with this texture.
        device->slots[1].texture = patterned_texture();
    }

    // Reads the back buffer, then clears colour and depth, so the next draw starts from an empty
    // picture. The read has to come before the clear.
    std::vector<unsigned char> picture()
    {
        std::vector<unsigned char> rgba(size_t(width) * height * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return rgba;
    }

    // Counts pixels whose red, green or blue is non-zero; alpha is ignored.
    static int lit_pixels(const std::vector<unsigned char>& rgba)
    {
        int lit = 0;
        for (size_t k = 0; k < rgba.size(); k += 4) lit += rgba[k] + rgba[k + 1] + rgba[k + 2] != 0;
        return lit;
    }

    // Differs from state() only by the blend programs pointer. A draw without that pointer is
    // expected to leave frames_buffer at 0.
    MeshDrawState gpu_state()
    {
        MeshDrawState s = state();
        s.blend_programs = &scene->blend_programs;
        return s;
    }
};

TEST_F(GpuBlendingTest, SamePictureAsBlendingOnTheCpu)
{
    struct Case {
        const char* name;
        bool textured;
        Colours colours;
        int32_t from, to;
        float time;
        bool loop;
        float alpha;
        Layout layout = Layout::triangles;
    };
    const Case cases[] = {
        {"textured, coloured, between frames 0 and 1", true, Colours::per_triangle, 0, 2, 0.37f, true, 1},
        {"untextured, coloured, between frames 1 and 2", false, Colours::per_triangle, 0, 2, 0.8f, true, 1},
        {"textured, white, at half global alpha", true, Colours::white, 0, 2, 0.6f, true, 0.5f},
        {"running backwards from frame 2", true, Colours::per_triangle, 2, 0, 0.3f, true, 1},
        {"one frame unblended", true, Colours::per_triangle, 2, 2, 0, false, 1},
        {"not looping: frame 2 toward frame 0", true, Colours::per_triangle, 0, 2, 0.25f, false, 1},
        {"untextured, a colour per corner", false, Colours::per_corner, 0, 2, 0.5f, true, 1},
        {"fans and a strip, textured", true, Colours::per_triangle, 0, 2, 0.37f, true, 1, Layout::fans_and_strip},
        {"fans and a strip, a colour per corner", false, Colours::per_corner, 0, 2, 0.6f, true, 1,
         Layout::fans_and_strip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshObjectX mesh;
        build_ring(mesh, c.colours, c.layout);
        // The global alpha lives on the device, so it is set for each case and put back to 1 after
        // the loop.
        device->current_alpha = c.alpha;
        MeshDrawState cpu = state(), gpu = gpu_state();
        // 1 selects the texture put into slot 1 in SetUp, and -1 draws untextured.
        cpu.texture1 = gpu.texture1 = c.textured ? 1 : -1;

        // The CPU draw comes first. A frames_buffer still at 0 afterwards shows it made no GPU
        // frame data, and the GPU draw must then create one.
        draw_mesh(mesh, c.from, c.to, c.time, c.loop, cpu, nullptr);
        std::vector<unsigned char> on_cpu = picture();
        EXPECT_EQ(mesh.frames_buffer, 0u);
        draw_mesh(mesh, c.from, c.to, c.time, c.loop, gpu, nullptr);
        std::vector<unsigned char> on_gpu = picture();
        EXPECT_NE(mesh.frames_buffer, 0u) << "the draw did not blend on the GPU";

        // Ensures the comparison is not between two empty pictures.
        EXPECT_GT(lit_pixels(on_cpu), 1000);
        if (c.colours == Colours::per_corner) {
            // Corners of other colours are still shaded smoothly: far more shades than triangles.
            std::set<uint32_t> shades;
            for (size_t k = 0; k < on_gpu.size(); k += 4)
                shades.insert(uint32_t(on_gpu[k]) | uint32_t(on_gpu[k + 1]) << 8 | uint32_t(on_gpu[k + 2]) << 16);
            EXPECT_GT(shades.size(), 100u);
        }
        // Every byte is compared, alpha included, so any rounding difference between the two paths
        // counts.
        int differing = 0;
        for (size_t k = 0; k < on_cpu.size(); ++k) differing += on_cpu[k] != on_gpu[k];
        EXPECT_EQ(differing, 0);
        // What the GPU draw leaves behind is what the CPU draw leaves.
        GLint program = -1, buffer = -1, indexes = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexes);
        EXPECT_EQ(program, 0);
        EXPECT_EQ(buffer, 0);
        EXPECT_EQ(indexes, 0);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        GLint shade_model = 0;
        glGetIntegerv(GL_SHADE_MODEL, &shade_model);
        EXPECT_EQ(shade_model, GL_SMOOTH);
        // Frees the mesh's GL buffers before the next case builds a fresh ring.
        release_mesh_gl(mesh);
    }
    device->current_alpha = 1;
}

TEST_F(GpuBlendingTest, DrawsOnlyTheCpuPathCanDoStayThere)
{
    // A second texture in slot 2 for the case that sets texture2 to 2.
    GLuint second = patterned_texture();
    device->slots[2].texture = second;
    struct Case {
        const char* name;
        void (*change)(MeshDrawState&, MeshObjectX&);
    };
    const Case cases[] = {
        {"lights on", [](MeshDrawState& s, MeshObjectX&) { const_cast<LightState&>(s.lights).mask = 1; }},
        {"sphere mapping", [](MeshDrawState& s, MeshObjectX&) { s.sphere_mapping = true; }},
        {"texture offset", [](MeshDrawState& s, MeshObjectX&) { s.texture_offset[1] = 0.5f; }},
        {"second texture", [](MeshDrawState& s, MeshObjectX&) { s.texture2 = 2; }},
        {"fog",
         [](MeshDrawState&, MeshObjectX&) {
             // Fog is global GL state rather than part of the draw state, so it is turned on here
             // and disabled after every case.
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_LINEAR);
             glFogf(GL_FOG_END, 5000);
         }},
        {"switched off", [](MeshDrawState& s, MeshObjectX&) { s.blend_programs->allowed = false; }},
        // Only the working copy keeps the colours a whole-frame draw copied last.
        {"frames of other colours",
         [](MeshDrawState&, MeshObjectX& mesh) { set_vertex_colour(mesh.frames[1].triangles[0], 0x0000FF); }},
        // The buffer is made from the source vertices; triangles that are not them draw as they are.
        {"triangles apart from their source", [](MeshDrawState&, MeshObjectX& mesh) { mesh.frames[2].triangles[4].y += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshObjectX mesh;
        build_ring(mesh, Colours::per_triangle);
        MeshDrawState s = gpu_state();
        s.texture1 = 1;
        // Each change is made after the GPU-capable state is built and before the draw, so it
        // alone decides which path is taken.
        c.change(s, mesh);
        draw_mesh(mesh, 0, 2, 0.37f, true, s, nullptr);
        // The CPU path draws through the stream buffer and leaves no frames buffer.
        EXPECT_EQ(mesh.frames_buffer, 0u);
        EXPECT_NE(mesh.stream_buffer, 0u);
        EXPECT_GT(lit_pixels(picture()), 1000);
        release_mesh_gl(mesh);
        // These three lines undo the fog, light and switch changes, so that each case starts from
        // the same state.
        glDisable(GL_FOG);
        lights.mask = 0;
        scene->blend_programs.allowed = true;
    }
}

// Through the command: the program's own shader, once in use, draws the object instead.
TEST_F(GpuBlendingTest, ProgramShaderInUseKeepsTheCpuPath)
{
    ObjectSlot& slot = scene->objects[5];
    slot.meshes.resize(1);
    // Slot 5 gets one ring mesh and is marked loaded, so the command has something to draw.
    build_ring(slot.meshes[0], Colours::per_triangle);
    slot.loaded = true;
    // Without a program shader the command blends on the GPU, which the frames buffer shows.
    draw_animated_object(5, 0, 2, 0.37, 1);
    EXPECT_NE(slot.meshes[0].frames_buffer, 0u);
    // Emptying the slot clears it; it is rebuilt so that the second draw differs only by the
    // shader in use.
    scene->EmptySlot(5);

    slot.meshes.resize(1);
    build_ring(slot.meshes[0], Colours::per_triangle);
    slot.loaded = true;
    // With a program shader selected, the command takes the CPU path and streams the vertices
    // instead.
    scene->current_shader = 3;
    draw_animated_object(5, 0, 2, 0.37, 1);
    EXPECT_EQ(slot.meshes[0].frames_buffer, 0u);
    EXPECT_NE(slot.meshes[0].stream_buffer, 0u);
    // Puts the shader selection back so later tests draw without it.
    scene->current_shader = -1;
}

}  // namespace
