// Normals, tangents and binormals for meshes whose files carry none (text objects, objects built
// by commands) and for the shading modes that need tangents.
#include "gfx3d/meshes/mesh.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    void add(const Vector3& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
    }
    void normalise()
    {
        float squared = x * x + y * y + z * z;
        if (squared <= 1e-7f) return;
        float length = std::sqrt(squared);
        x /= length;
        y /= length;
        z /= length;
    }
};

struct Accumulator {
    Vector3 normal;
    Vector3 tangent;
    Vector3 binormal;
};

// Smoothing shares one accumulator between vertices at (nearly) the same place. The key is
// computed in double and kept in 64 bits: a 32-bit key would overflow for any z beyond 128 and
// lump distant vertices together.
int64_t position_key(const MeshVertex& vertex)
{
    double key = double(vertex.z) * 16777216.0 + double(vertex.x) * 256.0 + double(vertex.y) * 65536.0;
    if (!(key > -9.2e18 && key < 9.2e18)) return INT64_MIN;
    return static_cast<int64_t>(key);
}

// The tangent and binormal of one triangle, solved one axis at a time from the position and
// texture-coordinate differences of its two edges.
void triangle_tangents(const MeshVertex& p0, const MeshVertex& p1, const MeshVertex& p2, Vector3& tangent,
                       Vector3& binormal)
{
    const float position_0[3] = {p0.x, p0.y, p0.z};
    const float position_1[3] = {p1.x, p1.y, p1.z};
    const float position_2[3] = {p2.x, p2.y, p2.z};
    float du1 = p1.u - p0.u, dv1 = p1.v - p0.v;
    float du2 = p2.u - p0.u, dv2 = p2.v - p0.v;
    float determinant = du1 * dv2 - dv1 * du2;
    float solved_t[3] = {0, 0, 0};
    float solved_b[3] = {0, 0, 0};
    if (std::fabs(determinant) > 1e-5f) {
        for (int axis = 0; axis < 3; ++axis) {
            float d1 = position_1[axis] - position_0[axis];
            float d2 = position_2[axis] - position_0[axis];
            // Cross product of (d1, du1, dv1) and (d2, du2, dv2): its y and z over its x.
            float cross_y = dv1 * d2 - d1 * dv2;
            float cross_z = d1 * du2 - du1 * d2;
            solved_t[axis] = -cross_y / determinant;
            solved_b[axis] = -cross_z / determinant;
        }
    }
    tangent = {solved_t[0], solved_t[1], solved_t[2]};
    binormal = {solved_b[0], solved_b[1], solved_b[2]};
}

void generate_for_frame(MeshFrame& frame, bool normals, bool smooth, bool tangents)
{
    int32_t count = frame.source.size();
    std::vector<int32_t> shared(static_cast<size_t>(count));
    std::vector<Accumulator> sums;
    if (smooth) {
        std::unordered_map<int64_t, int32_t> by_key;
        by_key.reserve(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            auto [place, added] = by_key.try_emplace(position_key(frame.source[k]), int32_t(sums.size()));
            if (added) sums.emplace_back();
            shared[static_cast<size_t>(k)] = place->second;
        }
    } else {
        sums.resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) shared[static_cast<size_t>(k)] = k;
    }

    for_each_source_triangle(frame, [&](int32_t a, int32_t b, int32_t c) {
        const MeshVertex& p0 = frame.source[a];
        const MeshVertex& p1 = frame.source[b];
        const MeshVertex& p2 = frame.source[c];
        Vector3 face;
        if (normals) {
            // Unnormalised, so larger triangles weigh more in a smoothed normal.
            float e1x = p1.x - p0.x, e1y = p1.y - p0.y, e1z = p1.z - p0.z;
            float e2x = p2.x - p0.x, e2y = p2.y - p0.y, e2z = p2.z - p0.z;
            face = {e1y * e2z - e1z * e2y, e1z * e2x - e1x * e2z, e1x * e2y - e1y * e2x};
        }
        Vector3 tangent, binormal;
        if (tangents) triangle_tangents(p0, p1, p2, tangent, binormal);
        for (int32_t corner : {a, b, c}) {
            Accumulator& sum = sums[static_cast<size_t>(shared[static_cast<size_t>(corner)])];
            sum.normal.add(face);
            sum.tangent.add(tangent);
            sum.binormal.add(binormal);
        }
    });

    for (Accumulator& sum : sums) {
        sum.normal.normalise();
        sum.tangent.normalise();
        sum.binormal.normalise();
    }
    for (int32_t k = 0; k < count; ++k) {
        const Accumulator& sum = sums[static_cast<size_t>(shared[static_cast<size_t>(k)])];
        MeshVertex& vertex = frame.source[k];
        if (normals) {
            vertex.nx = sum.normal.x;
            vertex.ny = sum.normal.y;
            vertex.nz = sum.normal.z;
        }
        if (tangents) {
            vertex.tx = sum.tangent.x;
            vertex.ty = sum.tangent.y;
            vertex.tz = sum.tangent.z;
            vertex.bx = sum.binormal.x;
            vertex.by = sum.binormal.y;
            vertex.bz = sum.binormal.z;
        }
    }
}

}  // namespace

void generate_normals_and_tangents(MeshObject& mesh, bool normals, bool smooth, bool tangents)
{
    normals = normals && mesh.normals_present == 0;
    tangents = tangents && mesh.tangents_present == 0;
    if (!normals && !tangents) return;
    for (MeshFrame& frame : mesh.frames) generate_for_frame(frame, normals, smooth, tangents);
    if (normals) mesh.normals_present = 1;
    if (tangents) mesh.tangents_present = 1;
}
