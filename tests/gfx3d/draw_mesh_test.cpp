// Drawing meshes on a real context: what reaches the window, culling, the two vertex buffers,
// textures, blending and the cel-shading values.
#include "draw_fixture.h"

#include "gfx2d/gl_extensions.h"
#include "gfx3d/drawing/shading_values.h"

#include <algorithm>
#include <cmath>

namespace {

using DrawMeshTest = DrawTest;

TEST_F(DrawMeshTest, TexturedQuadCoversThePixelsItsProjectionPredicts)
{
    ASSERT_NE(gl_ext.glGenBuffersARB, nullptr);
    device->slots[1].texture = solid_texture(0, 255, 0);
    MeshObjectX mesh;
    add_floor_frame(mesh, 10);
    finish_mesh(mesh);
    MeshDrawState s = state();
    s.texture1 = 1;
    draw_mesh(mesh, 0, 0, 0, false, s, nullptr);

    const float corners[4][3] = {{-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}};
    std::array<float, 2> screen[4];
    float centre_x = 0, centre_y = 0;
    for (int k = 0; k < 4; ++k) {
        screen[k] = project(corners[k][0], corners[k][1], corners[k][2]);
        centre_x += screen[k][0] / 4;
        centre_y += screen[k][1] / 4;
    }
    const std::array<int, 3> green{0, 255, 0}, black{0, 0, 0};
    EXPECT_EQ(pixel(int(centre_x), int(centre_y)), green);
    for (int k = 0; k < 4; ++k) {
        // Three pixels in from each projected corner is on the quad, three pixels out is not.
        float dx = centre_x - screen[k][0], dy = centre_y - screen[k][1];
        float length = std::sqrt(dx * dx + dy * dy);
        dx /= length;
        dy /= length;
        EXPECT_EQ(pixel(int(std::lround(screen[k][0] + 3 * dx)), int(std::lround(screen[k][1] + 3 * dy))), green)
            << "corner " << k;
        EXPECT_EQ(pixel(int(std::lround(screen[k][0] - 3 * dx)), int(std::lround(screen[k][1] - 3 * dy))), black)
            << "corner " << k;
    }
    // An unanimated frame-0 draw fills the static buffer and leaves the stream buffer alone.
    EXPECT_NE(mesh.static_buffer, 0u);
    EXPECT_EQ(mesh.stream_buffer, 0u);
    // The state is left as drawing found it: no client arrays, no buffer, white.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    GLint buffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    EXPECT_EQ(buffer, 0);
    release_mesh_gl(mesh);
}

TEST_F(DrawMeshTest, ObjectBeyondTheFarPlaneIsCulledBeforeAnyUpload)
{
    MeshObjectX mesh;
    add_floor_frame(mesh, 5);
    add_floor_frame(mesh, 6);
    finish_mesh(mesh);

    float length = std::sqrt(50.0f * 50 + 20 * 20);
    transforms.set_translation(0, 20 - 50 / length * 1300, -20 / length * 1300);
    draw(mesh, 0, 1, 0.5f, true);
    EXPECT_EQ(mesh.stream_buffer, 0u);
    EXPECT_EQ(mesh.static_buffer, 0u);
    // The working copy was not touched either: it still holds frame 0.
    EXPECT_FLOAT_EQ(mesh.working[0].x, -5);

    // At the origin the same animated draw blends, uploads to the stream buffer and is seen.
    transforms.set_translation(0, 0, 0);
    draw(mesh, 0, 1, 0.5f, true);
    EXPECT_NE(mesh.stream_buffer, 0u);
    EXPECT_EQ(mesh.static_buffer, 0u);
    EXPECT_FLOAT_EQ(mesh.working[0].x, -5.5f);
    auto origin = project(0, 0, 0);
    EXPECT_EQ(pixel(int(origin[0]), int(origin[1])), (std::array<int, 3>{255, 255, 255}));
    release_mesh_gl(mesh);
}

TEST_F(DrawMeshTest, ScaleOfTheTransformGrowsTheCullingSphere)
{
    MeshObjectX mesh;
    add_floor_frame(mesh, 1);
    finish_mesh(mesh);
    ASSERT_NEAR(mesh.frames[0].radius, std::sqrt(2.0f), 1e-5);
    // 3 units beyond the right plane: the sphere of radius 1.4 is culled, scaled by 4 it is not.
    const float* right = camera.frustum[0];
    float target_distance = right[0] * camera.target[0] + right[1] * camera.target[1] + right[2] * camera.target[2] + right[3];
    float step = -target_distance - 3;
    transforms.set_translation(camera.target[0] + right[0] * step, camera.target[1] + right[1] * step,
                               camera.target[2] + right[2] * step);
    draw(mesh);
    EXPECT_EQ(mesh.static_buffer, 0u);
    transforms.set_scaling(4, 4, 4);
    draw(mesh);
    EXPECT_NE(mesh.static_buffer, 0u);
    release_mesh_gl(mesh);
}

TEST_F(DrawMeshTest, VertexColoursAndGlobalAlphaUseTheColourMaterial)
{
    MeshObjectX mesh;
    add_frame(mesh, {{-10, 0, 10, 0, 0}, {10, 0, 10, 1, 0}, {10, 0, -10, 1, 1}}, 0x0000FF);
    finish_mesh(mesh);
    ASSERT_EQ(mesh.has_colours, 1);
    draw(mesh);
    auto inside = project(5, 0, 5);
    EXPECT_EQ(pixel(int(inside[0]), int(inside[1])), (std::array<int, 3>{255, 0, 0}));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    release_mesh_gl(mesh);
}

TEST_F(DrawMeshTest, TextureOffsetShiftsCoordinatesOncePerDraw)
{
    MeshObjectX mesh;
    add_floor_frame(mesh, 5);
    add_floor_frame(mesh, 6);
    finish_mesh(mesh);
    MeshDrawState s = state();
    s.texture_offset[0] = 0.25f;
    for (int k = 0; k < 3; ++k) draw_mesh(mesh, 0, 1, 0.5f, true, s, nullptr);
    EXPECT_FLOAT_EQ(mesh.working[1].u, 1.25f);
    s.texture_offset[0] = 0;
    draw_mesh(mesh, 0, 1, 0.5f, true, s, nullptr);
    EXPECT_FLOAT_EQ(mesh.working[1].u, 1.0f);
    release_mesh_gl(mesh);
}

TEST_F(DrawMeshTest, ShortFramesAreNeverReadPastTheirEnd)
{
    // A damaged object whose second frame has one triangle fewer.
    MeshObjectX mesh;
    add_frame(mesh, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}});
    add_frame(mesh, {{0, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {0, 0, 2, 0, 0}});
    finish_mesh(mesh);
    draw(mesh, 0, 1, 0.5f, true);
    EXPECT_FLOAT_EQ(mesh.working[1].x, 1.5f);
    EXPECT_FLOAT_EQ(mesh.working[4].x, 1.0f);
    MeshObjectX empty;
    draw(empty, 0, 1, 0.5f, true);
    release_mesh_gl(mesh);
}

TEST_F(DrawMeshTest, SceneContainerMeshesTakeTheirTexturesFromTheSlot)
{
    GrowableArray<MeshObjectX> meshes(1, 1);
    meshes.resize(1);
    add_floor_frame(meshes[0], 10);
    finish_mesh(meshes[0]);
    GrowableArray<uint32_t> names(1, 1);
    names.append(solid_texture(0, 0, 255));
    meshes[0].texture_a = 0;
    // A texture number past the slot's names binds nothing rather than reading beyond them.
    meshes[0].texture_b = 7;
    draw_slot_meshes(meshes, true, names, 0, 0, 0, false, state());
    auto inside = project(0, 0, 0);
    EXPECT_EQ(pixel(int(inside[0]), int(inside[1])), (std::array<int, 3>{0, 0, 255}));
    release_mesh_gl(meshes[0]);
}

TEST(ShadingValues, BumpPacksTheTangentSpaceLightAndCelPicksTheRamp)
{
    MeshVertex vertex{};
    vertex.nz = 1;
    vertex.tx = 1;
    vertex.by = 1;
    vertex.colour_index = 1;
    const float above[3] = {0, 0, 10};
    compute_bump_values(&vertex, &vertex, 1, above);
    EXPECT_FLOAT_EQ(vertex.lx, 0.5f);
    EXPECT_FLOAT_EQ(vertex.ly, 0.5f);
    EXPECT_FLOAT_EQ(vertex.lz, 1.0f);
    const float along_tangent[3] = {10, 0, 0};
    compute_bump_values(&vertex, &vertex, 1, along_tangent);
    EXPECT_FLOAT_EQ(vertex.lx, 1.0f);
    EXPECT_FLOAT_EQ(vertex.lz, 0.5f);
    // A light on the vertex has no direction: the middle of the range.
    const float on_it[3] = {0, 0, 0};
    compute_bump_values(&vertex, &vertex, 1, on_it);
    EXPECT_FLOAT_EQ(vertex.lz, 0.5f);

    compute_cel_values(&vertex, 1, above, 0.25f);
    EXPECT_FLOAT_EQ(vertex.bx, 0.95f);
    EXPECT_FLOAT_EQ(vertex.by, 0.375f);
    const float below[3] = {0, 0, -10};
    compute_cel_values(&vertex, 1, below, 0.25f);
    EXPECT_FLOAT_EQ(vertex.bx, 0.05f);
}

TEST(ShadingValues, RampTexelsRowsPerColourAndColumnsPerStep)
{
    GrowableArray<uint32_t> table;
    table.append(0x0000FF);
    table.append(0x00FFFFFF);
    table.append(0xFFFFFFFD);
    int32_t length = 0;
    const uint8_t* ramp = shading_ramp(length);
    ASSERT_EQ(length, 16);
    int32_t width = 0, rows = 0;
    ramp_texels(table, ramp, length, width, rows, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(rows, 4);
    std::vector<uint8_t> texels(size_t(width * rows * 4));
    ramp_texels(table, ramp, length, width, rows, texels.data());
    auto texel = [&](int row, int column) {
        const uint8_t* t = &texels[size_t((row * width + column) * 4)];
        return std::array<int, 4>{t[0], t[1], t[2], t[3]};
    };
    EXPECT_EQ(texel(0, 0), (std::array<int, 4>{100, 0, 0, 255}));
    EXPECT_EQ(texel(0, 63), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(texel(1, 30), (std::array<int, 4>{207, 207, 207, 255}));
    // A marker is no colour: grey by the intensity; rows past the table repeat entry 0.
    EXPECT_EQ(texel(2, 10), (std::array<int, 4>{160, 160, 160, 255}));
    EXPECT_EQ(texel(3, 63), (std::array<int, 4>{255, 0, 0, 255}));

    const uint8_t long_ramp[20] = {};
    ramp_texels(table, long_ramp, 20, width, rows, nullptr);
    EXPECT_EQ(width, 128);
    GrowableArray<uint32_t> none;
    ramp_texels(none, long_ramp, 200, width, rows, nullptr);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(rows, 1);

    EXPECT_FALSE(set_shading_ramp_bytes(nullptr, 0));
    ramp = shading_ramp(length);
    ASSERT_EQ(length, 1);
    EXPECT_EQ(ramp[0], 255);
    const uint8_t bytes[3] = {10, 20, 30};
    EXPECT_TRUE(set_shading_ramp_bytes(bytes, 3));
    ramp = shading_ramp(length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(ramp[2], 30);
}

}  // namespace

namespace {

using SpecialModeTest = DrawTest;

TEST_F(SpecialModeTest, CelShadingTakesTheRampColumnFromTheLight)
{
    // The ramp is engine-wide; other tests may have changed it.
    const uint8_t ramp[4] = {100, 160, 207, 255};
    set_shading_ramp_bytes(ramp, 4);
    MeshObjectX floor;
    add_floor_frame(floor, 10);
    finish_mesh(floor);
    lights.special = true;
    lights.special_mode = 2;
    cull_mode = -1;
    apply_cull_mode(cull_mode);
    auto origin = project(0, 0, 0);
    auto shade = [&](float light_y) {
        lights.special_position[1] = light_y;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(floor);
        return pixel(int(origin[0]), int(origin[1]));
    };
    // Lit face on: the bright end of the ramp; from below, its dark first step (100).
    EXPECT_EQ(shade(100), (std::array<int, 3>{255, 255, 255}));
    EXPECT_NE(floor.ramp_texture, 0u);
    EXPECT_FLOAT_EQ(floor.ramp_scale, 1.0f);
    auto dark = shade(-100);
    EXPECT_NEAR(dark[0], 100, 3);
    // The outline pass ran on the stream buffer and put culling back as it was.
    EXPECT_NE(floor.stream_buffer, 0u);
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    release_mesh_gl(floor);
}

TEST_F(SpecialModeTest, BumpMappingLightsTheNormalMapInTangentSpace)
{
    MeshObjectX floor;
    add_floor_frame(floor, 10);
    finish_mesh(floor);
    ASSERT_EQ(floor.tangents_present, 0);
    device->slots[1].texture = solid_texture(255, 255, 255);
    device->slots[2].texture = solid_texture(128, 128, 255);   // a flat normal map
    lights.special = true;
    lights.special_mode = 1;
    MeshDrawState s = state();
    s.texture1 = 1;
    s.texture2 = 2;
    auto origin = project(0, 0, 0);
    auto shade = [&](std::array<float, 3> light) {
        for (int k = 0; k < 3; ++k) lights.special_position[k] = light[k];
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_mesh(floor, 0, 0, 0, false, s, nullptr);
        return pixel(int(origin[0]), int(origin[1]));
    };
    EXPECT_GT(shade({0, 100, 0})[0], 245);
    // Tangents were generated and reached the drawn triangles.
    EXPECT_EQ(floor.tangents_present, 1);
    EXPECT_NEAR(std::fabs(floor.frames[0].triangles[0].tx), 1, 1e-5);
    EXPECT_LT(shade({1000, 0.001f, 0})[0], 10);
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
    release_mesh_gl(floor);
}

}  // namespace
