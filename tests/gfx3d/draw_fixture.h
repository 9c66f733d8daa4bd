// The engine's scene on a real OpenGL context with the demo's 3D view, and small meshes to draw.
#pragma once

#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/drawing/camera.h"
#include "gfx3d/drawing/draw_mesh.h"
#include "gfx3d/drawing/lights.h"
#include "gfx3d/drawing/shadows.h"
#include "gfx3d/drawing/vertex_buffers.h"
#include "gfx3d/scene/scene.h"
#include "gfx3d/view_commands.h"
#include "support/child_process.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <initializer_list>

struct QuadCorner {
    float x, y, z, u, v;
};

// A 2 x 2 texture of one opaque colour, sampled without filtering.
inline GLuint solid_texture(unsigned char r, unsigned char g, unsigned char b)
{
    const unsigned char texels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

// One frame of a mesh from triangles given as a list of corners (three per triangle).
inline void add_frame(MeshObjectX& mesh, std::initializer_list<QuadCorner> corners, uint32_t colour = 0x00FFFFFF,
                      std::array<float, 3> normal = {0, 1, 0})
{
    MeshFrame frame;
    for (const QuadCorner& corner : corners) {
        MeshVertex vertex{};
        vertex.x = corner.x;
        vertex.y = corner.y;
        vertex.z = corner.z;
        vertex.u = corner.u;
        vertex.v = corner.v;
        vertex.nx = normal[0];
        vertex.ny = normal[1];
        vertex.nz = normal[2];
        set_vertex_colour(vertex, colour);
        frame.source.append(vertex);
    }
    mesh.frames.append(std::move(frame));
    if (mesh.colour_table.empty()) mesh.colour_table.append(colour);
}

// A square of the given half size in the plane y = height, facing up (counter-clockwise seen
// from above), texture 0..1 across.
inline void add_floor_frame(MeshObjectX& mesh, float half, float height = 0)
{
    add_frame(mesh, {{-half, height, half, 0, 0}, {half, height, half, 1, 0}, {half, height, -half, 1, 1},
                     {-half, height, half, 0, 0}, {half, height, -half, 1, 1}, {-half, height, -half, 0, 1}});
}

inline void finish_mesh(MeshObjectX& mesh)
{
    mesh.normals_present = 1;
    mesh.build_drawable();
    compute_bounds(mesh);
}

// The engine's scene on a device, with the demo's view and camera set by the engine's commands.
class DrawTest : public ::testing::Test {
protected:
    static constexpr int width = 200;
    static constexpr int height = 150;

    void SetUp() override
    {
        temp_dir = make_private_directory();
        setenv("TMPDIR", temp_dir.c_str(), 1);
        engine.device = device;
        engine.scene = scene;
        ASSERT_TRUE(device->Create(nullptr, width, height, 0, 0, 0));
        setup_3d_view(1, 1200, 45);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_ALPHA_TEST);
        place_camera({0, 70, 20}, {0, 20, 0});
    }

    void TearDown() override
    {
        delete scene;
        engine.scene = nullptr;
        delete device;
        engine.device = nullptr;
        engine.selected_texture_1 = engine.selected_texture_2 = -1;
        engine.debug_mode = 0;
    }

    void place_camera(std::array<float, 3> eye, std::array<float, 3> target)
    {
        set_camera(eye[0], eye[1], eye[2], target[0], target[1], target[2]);
    }

    MeshDrawState state()
    {
        MeshDrawState s{transforms, camera, lights, *device};
        s.cull_mode = cull_mode;
        return s;
    }

    void draw(MeshObjectX& mesh, int32_t from = 0, int32_t to = 0, float time = 0, bool loop = false)
    {
        draw_mesh(mesh, from, to, time, loop, state(), nullptr);
    }

    // Window coordinates with y from the top, as the engine counts them.
    std::array<int, 3> pixel(int x, int y_from_top)
    {
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, height - 1 - y_from_top, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    std::array<float, 2> project(float x, float y, float z)
    {
        double sx = 0, sy = 0, sz = 0;
        EXPECT_TRUE(project_to_screen(x, y, z, sx, sy, sz));
        return {float(sx), float(sy)};
    }

    std::string temp_dir;
    GraphicsDevice* device = new GraphicsDevice;
    Scene* scene = new Scene(device);
    CameraState& camera = scene->camera;
    LightState& lights = scene->lights;
    TransformStack& transforms = scene->transforms;
    bool& shadow_pass_open = scene->shadow_pass;
    int8_t& cull_mode = scene->cull_mode;
};
