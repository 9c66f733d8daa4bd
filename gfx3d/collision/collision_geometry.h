// The geometry of the collision tests: a query shape against one triangle, and the carrying of
// world points into an object's own space. Pure arithmetic, no scene state.
#pragma once

struct Vector3 {
    float x, y, z;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The way from world space back into an object's own space under a transform.
struct ObjectSpace {
    float rows[3][3];   // the inverse of the transform's 3 × 3 part
    Vector3 origin;     // where the transform puts the object's origin
};

// Undoes the transform's rotation and translation only. The collision tests drop scale on
// purpose: objects are tested with their unscaled geometry, placed where the transform turns and
// moves them.
ObjectSpace object_space_of(const float m[16]);
// Undoes the whole transform, scale included: the object where the window shows it. False for a
// transform that flattens everything (no inverse).
bool object_space_with_scale_of(const float m[16], ObjectSpace& space);
Vector3 point_into_object(const ObjectSpace& space, Vector3 world);
Vector3 direction_into_object(const ObjectSpace& space, Vector3 world);

// Contact when the sphere reaches into the triangle's area, or lies within its radius of an edge.
// A sphere that only touches the triangle's plane (distance equal to the radius) is no contact.
bool sphere_touches_triangle(Vector3 centre, float radius, Vector3 p0, Vector3 p1, Vector3 p2);

// The parameter t at which the line a + t (b - a) crosses the triangle, or 0 when it does not (a
// line parallel to the triangle, a degenerate triangle or a miss).
float ray_crossing(Vector3 a, Vector3 b, Vector3 p0, Vector3 p1, Vector3 p2);

// Overlap of a box (centre and three half-axes, any orientation) with a triangle, by separating
// axes: the box's axes, the triangle's normal and the nine edge cross products.
bool box_overlaps_triangle(Vector3 centre, const Vector3 half_axes[3], Vector3 p0, Vector3 p1, Vector3 p2);

// Squared distance from a point to the axis-aligned box of those half sizes around the origin.
float squared_distance_to_box(Vector3 point, Vector3 half_size);
