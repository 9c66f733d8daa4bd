/*
 * Pure float geometry behind the collision commands. It builds the inverse of an object's
 * transform and tests a sphere, a line or a box against one triangle. An ObjectSpace from either
 * builder is applied by point_into_object, which subtracts the origin and then applies the inverse
 * rows, or by direction_into_object, which applies the rows only.
 */
#include "gfx3d/collision/collision_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A full turn, less the tolerance that lets points on an edge count as inside.
constexpr float inside_angle_sum = 6.2203536f;

float squared_distance_to_segment(Vector3 point, Vector3 a, Vector3 b)
{
    Vector3 ab = b - a;
    float length_squared = dot(ab, ab);
    // t is clamped to [0, 1] so the closest point stays on the segment; a zero-length segment
    // measures to a.
    float t = length_squared > 0 ? std::clamp(dot(point - a, ab) / length_squared, 0.0f, 1.0f) : 0.0f;
    Vector3 closest = a + ab * t;
    Vector3 d = point - closest;
    return dot(d, d);
}

// Angle between two vectors from the projected centre to consecutive corners; 0 when either is
// too short for its direction to mean anything.
float corner_angle(Vector3 u, Vector3 v)
{
    float lengths = std::sqrt(dot(u, u)) * std::sqrt(dot(v, v));
    if (lengths <= 1e-8f) return 0;
    return std::acos(std::clamp(dot(u, v) / lengths, -1.0f, 1.0f));
}

}  // namespace

ObjectSpace object_space_of(const float m[16])
{
    ObjectSpace space;
    for (int column = 0; column < 3; ++column) {
        const float* c = m + column * 4;
        float length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        // Normalising each column strips its scale; a zero column becomes zeros.
        float scale = length > 0 ? 1 / length : 0;
        // Each column is stored as a row, so the result is the transpose, which inverts the
        // rotation left after normalising.
        for (int row = 0; row < 3; ++row) space.rows[column][row] = c[row] * scale;
    }
    space.origin = {m[12], m[13], m[14]};
    return space;
}

bool object_space_with_scale_of(const float m[16], ObjectSpace& space)
{
    auto a = [m](int row, int column) { return double(m[column * 4 + row]); };
    double cofactor[3][3];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Cyclic indices give each cofactor with its sign already included.
            int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            cofactor[row][column] = a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
        }
    double determinant = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
    // The negated test also rejects a NaN determinant.
    if (!(std::fabs(determinant) > 1e-30)) return false;
    // The inverse is the transposed cofactor matrix over the determinant.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) space.rows[row][column] = float(cofactor[column][row] / determinant);
    space.origin = {m[12], m[13], m[14]};
    return true;
}

Vector3 direction_into_object(const ObjectSpace& space, Vector3 world)
{
    Vector3 out;
    float* component[3] = {&out.x, &out.y, &out.z};
    for (int column = 0; column < 3; ++column) {
        const float* row = space.rows[column];
        *component[column] = row[0] * world.x + row[1] * world.y + row[2] * world.z;
    }
    return out;
}

Vector3 point_into_object(const ObjectSpace& space, Vector3 world)
{
    return direction_into_object(space, world - space.origin);
}

bool sphere_touches_triangle(Vector3 centre, float radius, Vector3 p0, Vector3 p1, Vector3 p2)
{
    Vector3 n = cross(p2 - p0, p1 - p0);
    float length_squared = dot(n, n);
    // A degenerate triangle keeps its unnormalised, near-zero normal.
    if (length_squared > 1e-7f) n = n * (1 / std::sqrt(length_squared));
    float d = dot(n, centre) - dot(n, p0);
    // Strict < makes a distance equal to the radius no contact; NaN also fails.
    if (!(std::fabs(d) < radius)) return false;

    Vector3 projected = centre - n * d;
    Vector3 to0 = p0 - projected, to1 = p1 - projected, to2 = p2 - projected;
    // From a point inside the triangle the three corner angles add up to a full turn; from outside
    // they add up to less.
    float sum = corner_angle(to0, to1) + corner_angle(to1, to2) + corner_angle(to2, to0);
    if (sum >= inside_angle_sum) return true;

    float r2 = radius * radius;
    return squared_distance_to_segment(centre, p0, p1) <= r2 || squared_distance_to_segment(centre, p1, p2) <= r2 ||
           squared_distance_to_segment(centre, p2, p0) <= r2;
}

float ray_crossing(Vector3 a, Vector3 b, Vector3 p0, Vector3 p1, Vector3 p2)
{
    Vector3 e1 = p1 - p0, e2 = p2 - p0;
    Vector3 n = cross(e1, e2);
    Vector3 along = b - a;
    float facing = dot(n, along);
    if ((n.x == 0 && n.y == 0 && n.z == 0) || facing == 0) return 0;
    // t solves the plane equation along the line. With a at z = 0, b at z = 1 and the triangle in
    // the plane z = 2, t is 2.
    float t = -dot(n, a - p0) / facing;
    Vector3 w = (a + along * t) - p0;
    float e1e2 = dot(e1, e2), e1e1 = dot(e1, e1), e2e2 = dot(e2, e2);
    float denominator = e1e2 * e1e2 - e1e1 * e2e2;
    // A sliver whose area vanishes in float arithmetic has no inside to be in.
    if (denominator == 0 || !std::isfinite(t)) return 0;
    float we1 = dot(w, e1), we2 = dot(w, e2);
    // s and r are the crossing point's weights along e1 and e2; the point is inside when both are
    // non-negative and their sum is at most 1.
    float s = (e1e2 * we2 - e2e2 * we1) / denominator;
    float r = (e1e2 * we1 - e1e1 * we2) / denominator;
    // Written negated so NaN weights count as a miss.
    if (!(s >= 0 && s <= 1 && r >= 0 && s + r <= 1)) return 0;
    return t;
}

bool box_overlaps_triangle(Vector3 centre, const Vector3 half_axes[3], Vector3 p0, Vector3 p1, Vector3 p2)
{
    const Vector3 corners[3] = {p0 - centre, p1 - centre, p2 - centre};
    const Vector3 edges[3] = {p1 - p0, p2 - p1, p0 - p2};

    // Separated along `axis` when the triangle's shadow on it lies beyond the box's.
    auto separated = [&](Vector3 axis) {
        if (dot(axis, axis) < 1e-12f) return false;   // no direction: proves nothing
        float reach = std::fabs(dot(half_axes[0], axis)) + std::fabs(dot(half_axes[1], axis)) +
                      std::fabs(dot(half_axes[2], axis));
        float a = dot(corners[0], axis), b = dot(corners[1], axis), c = dot(corners[2], axis);
        // The axis separates the shapes when all three corner projections lie beyond the box's
        // reach on the same side.
        return std::min({a, b, c}) > reach || std::max({a, b, c}) < -reach;
    };

    // A box flat along one axis (size 0) still has that direction: the normal of the other two.
    Vector3 directions[3];
    for (int k = 0; k < 3; ++k) {
        directions[k] = half_axes[k];
        // Only one zero half-axis can be recovered this way; with two zero axes the cross product
        // is zero and separated ignores it.
        if (dot(directions[k], directions[k]) == 0) directions[k] = cross(half_axes[(k + 1) % 3], half_axes[(k + 2) % 3]);
    }
    for (const Vector3& axis : directions)
        if (separated(axis)) return false;
    if (separated(cross(edges[0], edges[1]))) return false;
    for (const Vector3& box_axis : directions)
        for (const Vector3& edge : edges)
            if (separated(cross(box_axis, edge))) return false;
    return true;
}

float squared_distance_to_box(Vector3 point, Vector3 half_size)
{
    auto axis = [](float c, float h) {
        if (c < -h) return (c + h) * (c + h);
        if (c > h) return (c - h) * (c - h);
        return 0.0f;
    };
    // Each axis adds its squared excess beyond the box. Point (3, 0, 0) with half sizes (1, 1, 1)
    // gives (3 − 1)² = 4.
    return axis(point.x, half_size.x) + axis(point.y, half_size.y) + axis(point.z, half_size.z);
}
