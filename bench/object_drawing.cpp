// Drawing the demo's animated objects (245 clouds of 60 textured quads, 21 frames each).
//
// BlendAndUpload: blending two frames into the working copy and handing it to the driver's
// stream buffer, per object, against MemcpyReference: a plain memcpy of the same vertices into a
// working copy and from there into a second buffer, the bytes an unblended draw has to move at
// the least. Both in CPU time of the drawing thread, which is where the driver copies a buffer's
// data, so other load on the machine does not blur the ratio. FramesOfTheDemo: whole frames (camera, 245 culled, blended, uploaded and drawn
// objects, glFinish) in a hidden window; its iterations per second are frames per second.
#include "foundation/engine_state.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/drawing/animation.h"
#include "gfx3d/drawing/camera.h"
#include "gfx3d/drawing/draw_mesh.h"
#include "gfx3d/drawing/vertex_buffers.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int object_count = 245;
constexpr int frame_count = 21;
constexpr int quads_per_object = 60;

// A cloud of quads drifting upward over the frames, each quad with its own colour.
void build_particle_object(MeshObjectX& mesh, int seed)
{
    for (int f = 0; f < frame_count; ++f) {
        MeshFrame frame;
        for (int q = 0; q < quads_per_object; ++q) {
            float angle = float(q * 0.7 + seed * 0.13 + f * 0.05);
            float cx = 40 * std::cos(angle), cy = (q % 7) * 3.5f + f * 0.25f, cz = 40 * std::sin(angle);
            uint32_t colour = uint32_t((seed * 37 + q * 11) & 0xFFFFFF);
            const float corner[4][2] = {{-1.25f, -1.25f}, {1.25f, -1.25f}, {1.25f, 1.25f}, {-1.25f, 1.25f}};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                MeshVertex vertex{};
                vertex.x = cx + corner[k][0];
                vertex.y = cy + corner[k][1];
                vertex.z = cz;
                vertex.nz = 1;
                vertex.u = k == 1 || k == 2 ? 1.0f : 0.0f;
                vertex.v = k >= 2 ? 1.0f : 0.0f;
                set_vertex_colour(vertex, colour);
                frame.source.append(vertex);
            }
        }
        mesh.frames.append(std::move(frame));
    }
    rebuild_colour_table(mesh);
    mesh.normals_present = 1;
    mesh.build_drawable();
    compute_bounds(mesh);
}

// One hidden window for the whole run; the objects live as long.
struct DrawingWorld {
    GraphicsDevice device;
    std::vector<MeshObjectX> objects;
    TransformStack transforms{};
    CameraState camera;
    LightState lights;
    GLuint texture = 0;
    bool ready = false;

    DrawingWorld()
    {
        engine.device = &device;
        ready = device.Create(nullptr, 640, 480, 0, 0, 0);
        objects.resize(object_count);
        for (int i = 0; i < object_count; ++i) build_particle_object(objects[size_t(i)], i);
        if (!ready) return;
        const unsigned char texels[16] = {255, 255, 255, 255, 200, 200, 200, 255, 200, 200, 200, 255, 255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        device.slots[1].texture = texture;
    }

    // The demo's frame: view set-up, camera, two rotations, every object at its cycle position.
    void draw_frame(float cycle)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        apply_projection(camera, device, 1, 1200, 45);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        transforms.reset();
        for (int k = 0; k < 3; ++k) {
            const float eye[3] = {0, 70, 20}, target[3] = {0, 20, 0};
            camera.eye[k] = eye[k];
            camera.target[k] = target[k];
        }
        apply_camera(camera);
        transforms.add_rotation(270, 1, 0, 0);
        transforms.add_rotation(cycle * 360, 0, -1, 0);
        MeshDrawState state{transforms, camera, lights, device};
        state.texture1 = 1;
        for (int i = 0; i < object_count; ++i) {
            float time = std::fmod(cycle + float(i) / object_count, 1.0f);
            draw_mesh(objects[size_t(i)], 0, 20, time, true, state, nullptr);
        }
        glFinish();
    }
};

DrawingWorld& world()
{
    static DrawingWorld instance;
    return instance;
}

int64_t vertices_of(int objects)
{
    int64_t total = 0;
    for (int i = 0; i < objects; ++i) total += world().objects[size_t(i)].working.size();
    return total;
}

void BlendAndUpload(benchmark::State& state)
{
    DrawingWorld& w = world();
    if (!w.ready) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    int objects = int(state.range(0));
    float time = 0.37f;
    for (auto _ : state) {
        for (int i = 0; i < objects; ++i) {
            MeshObjectX& mesh = w.objects[size_t(i)];
            FrameChoice choice = choose_frames(mesh.frames.size(), 0, 20, time, true);
            int32_t count = mesh.working.size();
            blend_vertices(mesh.working.data(), mesh.frames[choice.a].triangles.data(),
                           mesh.frames[choice.b].triangles.data(), count, choice.weight, 0, 0);
            upload_vertices(mesh, false, mesh.working.data(), count);
        }
        unbind_vertex_buffer();
        time = std::fmod(time + 0.01f, 1.0f);
    }
    state.SetBytesProcessed(state.iterations() * vertices_of(objects) * int64_t(sizeof(MeshVertex)));
}
BENCHMARK(BlendAndUpload)->Arg(16)->Arg(245);

void MemcpyReference(benchmark::State& state)
{
    DrawingWorld& w = world();
    int objects = int(state.range(0));
    std::vector<std::unique_ptr<MeshVertex[]>> uploads;
    for (int i = 0; i < objects; ++i) uploads.emplace_back(new MeshVertex[size_t(w.objects[size_t(i)].working.size())]);
    int frame = 7;
    for (auto _ : state) {
        for (int i = 0; i < objects; ++i) {
            MeshObjectX& mesh = w.objects[size_t(i)];
            size_t bytes = size_t(mesh.working.size()) * sizeof(MeshVertex);
            std::memcpy(mesh.working.data(), mesh.frames[frame].triangles.data(), bytes);
            std::memcpy(uploads[size_t(i)].get(), mesh.working.data(), bytes);
            benchmark::DoNotOptimize(uploads[size_t(i)].get());
        }
        benchmark::ClobberMemory();
        frame = frame % 20 + 1;
    }
    state.SetBytesProcessed(state.iterations() * vertices_of(objects) * int64_t(sizeof(MeshVertex)));
}
BENCHMARK(MemcpyReference)->Arg(16)->Arg(245);

void FramesOfTheDemo(benchmark::State& state)
{
    DrawingWorld& w = world();
    if (!w.ready) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    float cycle = 0;
    for (auto _ : state) {
        w.draw_frame(cycle);
        cycle = std::fmod(cycle + 0.005f, 1.0f);
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles_per_frame"] = double(vertices_of(object_count) / 3);
}
BENCHMARK(FramesOfTheDemo)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
