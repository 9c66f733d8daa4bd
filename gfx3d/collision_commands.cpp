/*
 * Script commands that test a sphere, box or ray against a loaded object's triangles, test a
 * sphere against a box under the current transform, and pick the object under a screen point. Each
 * object test carries the query shape into the object's space and walks one frame of every mesh
 * through any_mesh. The tests use the current transform stack with scale dropped; picking uses the
 * matrix the object was last drawn with, scale kept. The vertex index of the triangle found is
 * kept in scene.hit_index for last_hit_triangle. In debug mode the tested shape is drawn in the
 * hit or miss colour.
 */
#include "gfx3d/collision_commands.h"

#include "foundation/engine_state.h"
#include "foundation/number_text.h"
#include "gfx3d/collision/collision_geometry.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/drawing/animation.h"
#include "gfx3d/drawing/camera.h"
#include "gfx3d/drawing/debug_draw.h"
#include "gfx3d/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int colour_hit = 0x0000FF;   // red
constexpr int colour_miss = 0x00FF00;  // green

Vector3 vertex_position(const MeshVertex& v)
{
    return {v.x, v.y, v.z};
}

// The frame's triangle vertices when the frame exists and holds a triangle, else null.
const GrowableArray<MeshVertex>* frame_triangles(const MeshObjectX& mesh, int32_t frame)
{
    if (frame < 0 || frame >= mesh.frames.size()) return nullptr;
    const GrowableArray<MeshVertex>& triangles = mesh.frames[frame].triangles;
    // Fewer than three vertices hold no triangle.
    return triangles.size() >= 3 ? &triangles : nullptr;
}

// The loaded slot a test reads, or null (error 7 for identifiers outside the table).
const ObjectSlot* tested_slot(double id)
{
    if (engine.scene == nullptr) return nullptr;
    const ObjectSlot* slot = command_object_slot(id);
    return slot != nullptr && slot->loaded ? slot : nullptr;
}

bool debug_drawing()
{
    return engine.debug_mode != 0 && engine.scene != nullptr && engine.scene->device != nullptr;
}

void debug_line(Vector3 a, Vector3 b, bool hit, int colour)
{
    // Hits are drawn five wide and misses one wide.
    draw_line_between(*engine.scene->device, a.x, a.y, a.z, b.x, b.y, b.z, hit ? 5.0f : 1.0f, colour,
                      engine.scene->lights.mask != 0);
}

// Three great circles of the tested sphere.
void debug_sphere(Vector3 centre, float radius, bool hit)
{
    constexpr int segments = 24;
    // 24 segments of 15 degrees each; point(24) lands back on point(0) and closes the circle.
    constexpr float step = 2 * 3.14159265f / segments;
    for (int plane = 0; plane < 3; ++plane)
        for (int k = 0; k < segments; ++k) {
            auto point = [&](int i) {
                float c = radius * std::cos(i * step), s = radius * std::sin(i * step);
                // The three circles lie in the xy, xz and yz planes.
                Vector3 offset = plane == 0 ? Vector3{c, s, 0} : plane == 1 ? Vector3{c, 0, s} : Vector3{0, c, s};
                return centre + offset;
            };
            debug_line(point(k), point(k + 1), hit, hit ? colour_hit : colour_miss);
        }
}

void debug_box(Vector3 centre, const Vector3 half_axes[3], bool hit)
{
    // Bit k of bits picks the plus or minus end of half-axis k, giving 8 corners.
    auto corner = [&](int bits) {
        Vector3 p = centre;
        for (int axis = 0; axis < 3; ++axis) p = p + half_axes[axis] * ((bits >> axis) & 1 ? 1.0f : -1.0f);
        return p;
    };
    for (int bits = 0; bits < 8; ++bits)
        for (int axis = 0; axis < 3; ++axis)
            if (!((bits >> axis) & 1)) debug_line(corner(bits), corner(bits | (1 << axis)), hit, hit ? colour_hit : colour_miss);
}

// Runs `test(mesh, triangles, first_index)` over the slot's meshes in order until one reports a
// hit. first_index numbers the mesh's triangle vertices after those of the meshes before it, the
// numbering get_triangle counts triangles in.
template <typename Test>
bool any_mesh(const ObjectSlot& slot, int32_t frame, Test&& test)
{
    int32_t first_index = 0;
    for (const MeshObjectX& mesh : slot.meshes) {
        const GrowableArray<MeshVertex>* triangles = frame_triangles(mesh, frame);
        // A skipped mesh does not advance first_index.
        if (triangles == nullptr) continue;
        // Indexing frames is in range here because frame_triangles checked it.
        if (test(mesh.frames[frame], *triangles, first_index)) return true;
        first_index += triangles->size();
    }
    return false;
}

bool sphere_hits_slot(const ObjectSlot& slot, int32_t frame, const ObjectSpace& space, Vector3 world_centre,
                      float radius, int32_t& hit_index)
{
    Vector3 centre = point_into_object(space, world_centre);
    return any_mesh(slot, frame, [&](const MeshFrame& f, const GrowableArray<MeshVertex>& triangles, int32_t first) {
        Vector3 to_centre = centre - Vector3{f.centre[0], f.centre[1], f.centre[2]};
        float reach = radius + f.radius;
        // Rejects the mesh when the sphere cannot reach the frame's bounding sphere, that is, when
        // the centres are farther apart than the two radii combined.
        if (reach * reach < dot(to_centre, to_centre)) return false;
        Vector3 first_vertex = centre - vertex_position(triangles[0]);
        // A sphere reaching the first vertex counts as a hit without any triangle test.
        if (dot(first_vertex, first_vertex) <= radius * radius) return true;   // hit index stays -1
        // Whole triangles only; one or two trailing vertices are never tested.
        for (int32_t k = 0; k + 2 < triangles.size(); k += 3)
            if (sphere_touches_triangle(centre, radius, vertex_position(triangles[k]), vertex_position(triangles[k + 1]),
                                        vertex_position(triangles[k + 2]))) {
                // The stored value is a vertex index; last_hit_triangle divides it by 3.
                hit_index = first + k;
                return true;
            }
        return false;
    });
}

// Nearest positive crossing, else the negative one closest to 0, else 0; hit_index names the
// triangle of the returned crossing.
float ray_hits_slot(const ObjectSlot& slot, int32_t frame, const ObjectSpace& space, Vector3 origin,
                    Vector3 direction, int32_t& hit_index)
{
    float length_squared = dot(direction, direction);
    // Normalising puts b one unit of the direction from a, so t counts distance in those units
    // instead of in multiples of the caller's vector.
    if (length_squared > 1e-7f) direction = direction * (1 / std::sqrt(length_squared));
    Vector3 a = point_into_object(space, origin);
    Vector3 b = point_into_object(space, origin + direction);
    float nearest_front = 0, nearest_behind = 0;
    int32_t front_index = -1, behind_index = -1;
    any_mesh(slot, frame, [&](const MeshFrame&, const GrowableArray<MeshVertex>& triangles, int32_t first) {
        for (int32_t k = 0; k + 2 < triangles.size(); k += 3) {
            float t = ray_crossing(a, b, vertex_position(triangles[k]), vertex_position(triangles[k + 1]),
                                   vertex_position(triangles[k + 2]));
            // Keeps the smallest positive crossing and the negative one closest to zero, each with
            // its triangle.
            if (t > 0 && (front_index < 0 || t < nearest_front)) {
                nearest_front = t;
                front_index = first + k;
            } else if (t < 0 && (behind_index < 0 || t > nearest_behind)) {
                nearest_behind = t;
                behind_index = first + k;
            }
        }
        // Always false, so any_mesh visits every mesh instead of stopping at the first crossing.
        return false;
    });
    if (front_index >= 0) {
        hit_index = front_index;
        return nearest_front;
    }
    hit_index = behind_index;
    // With crossings at −3 and −1 and none ahead, the result is −1.
    return behind_index >= 0 ? nearest_behind : 0;
}

bool box_hits_slot(const ObjectSlot& slot, int32_t frame, const ObjectSpace& space, Vector3 world_centre,
                   const Vector3 world_half_axes[3], int32_t& hit_index)
{
    Vector3 centre = point_into_object(space, world_centre);
    Vector3 half_axes[3];
    for (int k = 0; k < 3; ++k) half_axes[k] = direction_into_object(space, world_half_axes[k]);
    Vector3 diagonal = half_axes[0] + half_axes[1] + half_axes[2];
    return any_mesh(slot, frame, [&](const MeshFrame& f, const GrowableArray<MeshVertex>& triangles, int32_t first) {
        Vector3 to_centre = centre - Vector3{f.centre[0], f.centre[1], f.centre[2]};
        if (f.radius * f.radius + dot(diagonal, diagonal) < dot(to_centre, to_centre)) return false;
        for (int32_t k = 0; k + 2 < triangles.size(); k += 3)
            if (box_overlaps_triangle(centre, half_axes, vertex_position(triangles[k]), vertex_position(triangles[k + 1]),
                                      vertex_position(triangles[k + 2]))) {
                hit_index = first + k;
                return true;
            }
        return false;
    });
}

ObjectSpace current_object_space()
{
    return object_space_of(engine.scene->transforms.compose());
}

}  // namespace

bool sphere_hits_object(double id, double frame, double radius, double x, double y, double z)
{
    const ObjectSlot* slot = tested_slot(id);
    if (slot == nullptr) return false;
    Scene& scene = *engine.scene;
    // Reset before testing, so a miss leaves -1 behind.
    scene.hit_index = -1;
    Vector3 centre{float(x), float(y), float(z)};
    bool hit = sphere_hits_slot(*slot, truncate_to_int32(frame), current_object_space(), centre, float(radius),
                                scene.hit_index);
    if (debug_drawing()) debug_sphere(centre, float(radius), hit);
    return hit;
}

bool box_hits_object(double id, double frame, double x, double y, double z, double size_x, double size_y, double size_z)
{
    const ObjectSlot* slot = tested_slot(id);
    if (slot == nullptr) return false;
    Scene& scene = *engine.scene;
    scene.hit_index = -1;
    Vector3 centre{float(x), float(y), float(z)};
    // Sizes are full extents, halved into world-axis-aligned half-axes.
    const Vector3 half_axes[3] = {{float(size_x / 2), 0, 0}, {0, float(size_y / 2), 0}, {0, 0, float(size_z / 2)}};
    bool hit = box_hits_slot(*slot, truncate_to_int32(frame), current_object_space(), centre, half_axes, scene.hit_index);
    if (debug_drawing()) debug_box(centre, half_axes, hit);
    return hit;
}

double ray_hits_object(double id, double frame, double x, double y, double z, double dx, double dy, double dz)
{
    const ObjectSlot* slot = tested_slot(id);
    if (slot == nullptr) return 0;
    Scene& scene = *engine.scene;
    scene.hit_index = -1;
    Vector3 origin{float(x), float(y), float(z)};
    Vector3 direction{float(dx), float(dy), float(dz)};
    float distance =
        ray_hits_slot(*slot, truncate_to_int32(frame), current_object_space(), origin, direction, scene.hit_index);
    if (debug_drawing()) {
        bool in_front = distance > 0;
        // A ray with no crossing ahead is drawn 1000 units long along its direction.
        Vector3 end = origin + direction * (in_front ? distance : 1000.0f / std::fmax(1e-6f, std::sqrt(dot(direction, direction))));
        debug_line(origin, end, in_front, in_front ? colour_miss : colour_hit);
    }
    return distance;
}

bool sphere_hits_transform_box(double x, double y, double z, double radius, double size_x, double size_y, double size_z)
{
    if (engine.scene == nullptr) return false;
    // The box is centred on the current transform's origin and aligned with its rotated axes;
    // sizes are taken as absolute values.
    Vector3 centre = point_into_object(current_object_space(), {float(x), float(y), float(z)});
    Vector3 half{float(std::fabs(size_x) / 2), float(std::fabs(size_y) / 2), float(std::fabs(size_z) / 2)};
    // The sphere touches when its centre lies within the radius of the box, boundary included.
    return squared_distance_to_box(centre, half) <= float(radius * radius);
}

int32_t last_hit_triangle()
{
    if (engine.scene == nullptr) return 0;
    // A miss (-1) reads as triangle 0, the truncating division programs count on.
    return engine.scene->hit_index / 3;
}

int32_t pick_object(double x, double y)
{
    Scene* scene = engine.scene;
    if (scene == nullptr) return -1;
    Vector3 near_point, far_point;
    int32_t window_height = scene->device->height;
    // Unprojecting at depths 0 and 1 gives two points on the line through the screen point.
    if (!unproject_through_camera(scene->camera, float(x), float(y), 0, window_height, near_point.x, near_point.y,
                                  near_point.z) ||
        !unproject_through_camera(scene->camera, float(x), float(y), 1, window_height, far_point.x, far_point.y,
                                  far_point.z))
        return -1;
    Vector3 direction = far_point - near_point;
    int32_t picked = -1;
    float nearest = 0;
    for (int32_t id = 0; id < scene->objects.size(); ++id) {
        const ObjectSlot& slot = scene->objects[id];
        const DrawnPlacement& drawn = slot.last_drawn;
        // Only loaded objects with a recorded placement, drawn in this frame or the one before,
        // are candidates.
        if (!slot.loaded || !drawn.valid || scene->frame_serial - drawn.frame_serial > 1) continue;
        int32_t frame_count = slot.meshes.empty() ? 0 : slot.meshes[0].frames.size();
        // At least one frame is passed, so an object without meshes still gets a choice; a weight
        // of 0.5 or more selects choice.a, otherwise choice.b.
        FrameChoice choice = choose_frames(std::max(frame_count, 1), drawn.from, drawn.to, drawn.time, drawn.loop);
        int32_t frame = choice.weight >= 0.5f ? choice.a : choice.b;
        ObjectSpace space;
        // Placements whose matrix cannot be inverted are skipped.
        if (!object_space_with_scale_of(drawn.matrix, space)) continue;
        // A line's parameter survives any affine map, so distances along the unit direction come
        // back in world units even through scale.
        int32_t ignored = -1;
        float distance = ray_hits_slot(slot, frame, space, near_point, direction, ignored);
        // Only crossings ahead of the near point count, and the nearest wins; on equal distances
        // the lower id is kept.
        if (distance > 0 && (picked < 0 || distance < nearest)) {
            picked = id;
            nearest = distance;
        }
    }
    return picked;
}
