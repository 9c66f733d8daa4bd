// Rays against one object of 30 000 triangles (a disc of small quads, the size of the demo's
// galaxy built into one object): the engine's ray command against a brute-force loop over the same
// triangles with the usual edge-and-determinant test.
#include "foundation/engine_state.h"
#include "gfx3d/collision_commands.h"
#include "gfx3d/scene/scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Two triangles per quad, so the constructor builds 15 000 quads and the count should stay even.
constexpr int triangle_count = 30000;

// The direction need not be unit length: brute_force_nearest normalises it before testing, and the
// engine command gets it as stored.
struct Ray {
    float origin[3], direction[3];
};

struct Galaxy {
    // Nine floats per triangle, the stride brute_force_nearest walks by; load_into turns every
    // three floats into one vertex.
    std::vector<float> corners;   // x, y, z per corner, three corners per triangle
    std::vector<Ray> rays;

    Galaxy()
    {
        // A fixed seed gives both benchmarks the same triangles and rays on every run.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int quad = 0; quad < triangle_count / 2; ++quad) {
            // The square root of a uniform value spreads quads evenly over the disc's area out to
            // radius 100, and adding radius * 0.05 to the angle twists them into a spiral.
            float radius = 100 * std::sqrt(unit(random)), angle = 6.2831853f * unit(random) + radius * 0.05f;
            float x = radius * std::cos(angle), z = radius * std::sin(angle), y = 4 * (unit(random) - 0.5f);
            const float size = 1.5f;
            // Both triangles share the diagonal from (x, z) to (x + 1.5, z + 1.5) and lie flat at
            // height y, which stays within ±2.
            const float quad_corners[6][3] = {{x, y, z}, {x + size, y, z}, {x + size, y, z + size},
                                              {x, y, z}, {x + size, y, z + size}, {x, y, z + size}};
            for (const auto& c : quad_corners) corners.insert(corners.end(), c, c + 3);
        }
        for (int k = 0; k < 1024; ++k) {
            // Rays start at height 50 over the square from -100 to 100 and point down, tilted by
            // at most 0.05 in x and z, so many cross the disc and some miss it.
            float x = 200 * (unit(random) - 0.5f), z = 200 * (unit(random) - 0.5f);
            rays.push_back({{x, 50, z}, {0.1f * (unit(random) - 0.5f), -1, 0.1f * (unit(random) - 0.5f)}});
        }
    }

    void load_into(Scene& scene, int32_t id) const
    {
        ObjectSlot& slot = scene.objects[id];
        slot.meshes.resize(1);
        MeshFrame frame;
        // One white vertex per corner, all in the single frame of the object's only mesh.
        for (size_t k = 0; k < corners.size(); k += 3) {
            MeshVertex v{};
            v.x = corners[k];
            v.y = corners[k + 1];
            v.z = corners[k + 2];
            set_vertex_colour(v, 0x00FFFFFF);
            frame.source.append(v);
        }
        slot.meshes[0].frames.append(std::move(frame));
        slot.meshes[0].colour_table.append(0x00FFFFFF);
        slot.meshes[0].build_drawable();
        compute_bounds(slot.meshes[0]);
        slot.loaded = true;
    }
};

const Galaxy& galaxy()
{
    // Built on the first call and then shared by both benchmarks.
    static Galaxy instance;
    return instance;
}

// The nearest positive hit, by the textbook edge-and-determinant test.
float brute_force_nearest(const std::vector<float>& c, const Ray& ray)
{
    float length = std::sqrt(ray.direction[0] * ray.direction[0] + ray.direction[1] * ray.direction[1] +
                             ray.direction[2] * ray.direction[2]);
    const float d[3] = {ray.direction[0] / length, ray.direction[1] / length, ray.direction[2] / length};
    // Zero means no hit, and it is also what the function returns when every triangle misses.
    float nearest = 0;
    for (size_t k = 0; k < c.size(); k += 9) {
        const float e1[3] = {c[k + 3] - c[k], c[k + 4] - c[k + 1], c[k + 5] - c[k + 2]};
        const float e2[3] = {c[k + 6] - c[k], c[k + 7] - c[k + 1], c[k + 8] - c[k + 2]};
        const float p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
        float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // A determinant near zero means the ray runs parallel to the triangle's plane.
        if (std::fabs(det) < 1e-12f) continue;
        float inverse = 1 / det;
        const float s[3] = {ray.origin[0] - c[k], ray.origin[1] - c[k + 1], ray.origin[2] - c[k + 2]};
        float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inverse;
        if (u < 0 || u > 1) continue;
        const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
        float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inverse;
        if (v < 0 || u + v > 1) continue;
        // Because d is normalised, t is a distance: a ray straight down from height 50 onto a quad
        // at height 1 gives t = 49.
        float t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inverse;
        if (t > 0 && (nearest == 0 || t < nearest)) nearest = t;
    }
    return nearest;
}

void RayCommand(benchmark::State& state)
{
    // The ray command works on engine.scene, so a scene with object 1 exists only while this
    // benchmark runs.
    engine.scene = new Scene(nullptr);
    galaxy().load_into(*engine.scene, 1);
    size_t next = 0;
    for (auto _ : state) {
        // The counter wraps over the 1024 rays, so long runs repeat them in order.
        const Ray& ray = galaxy().rays[next++ % galaxy().rays.size()];
        benchmark::DoNotOptimize(ray_hits_object(1, 0, ray.origin[0], ray.origin[1], ray.origin[2], ray.direction[0],
                                                 ray.direction[1], ray.direction[2]));
    }
    // One item is one ray tested.
    state.SetItemsProcessed(state.iterations());
    delete engine.scene;
    engine.scene = nullptr;
}
BENCHMARK(RayCommand);

void RayBruteForce(benchmark::State& state)
{
    size_t next = 0;
    for (auto _ : state) {
        const Ray& ray = galaxy().rays[next++ % galaxy().rays.size()];
        benchmark::DoNotOptimize(brute_force_nearest(galaxy().corners, ray));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RayBruteForce);

}  // namespace
