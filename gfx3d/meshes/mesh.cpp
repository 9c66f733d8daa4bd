/*
 * Turns each frame's marker-split source vertices into flat triangle triples, then derives
 * per-frame centre and radius and the mesh's shared colour table. Building an object by command
 * runs rebuild_colour_table, optional normal generation, build_drawable and then compute_bounds,
 * in that order; compute_bounds reads the triangles, so it only gives results after expansion.
 */
#include "gfx3d/meshes/mesh.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

void set_vertex_colour(MeshVertex& vertex, uint32_t colour)
{
    vertex.colour = colour;
    // Only the three markers and colour_none are excluded here. The red byte is lowest: 0x0000FF00
    // gives g = 1, r = b = 0.
    if (colour < colour_none) {
        vertex.r = float(colour & 0xFF) / 255.0f;
        vertex.g = float((colour >> 8) & 0xFF) / 255.0f;
        vertex.b = float((colour >> 16) & 0xFF) / 255.0f;
        vertex.a = 1.0f;
    } else {
        vertex.r = vertex.g = vertex.b = vertex.a = 1.0f;
    }
}

void MeshObjectX::build_drawable()
{
    expand_triangles(*this);
}

namespace {

bool same_colour(const MeshVertex& a, const MeshVertex& b)
{
    // Compares r, g, b and a bitwise in one call, which depends on the four floats lying next to
    // each other (offset 76 onward).
    return std::memcmp(&a.r, &b.r, 4 * sizeof(float)) == 0;
}

}  // namespace

void expand_triangles(MeshObject& mesh)
{
    // Judged while the triangles are made, so the frames are not read a second time.
    mesh.one_colour_per_triangle = true;
    for (MeshFrame& frame : mesh.frames) {
        // Counted first and sized once: growing by the array's step alone would copy large frames
        // over and over.
        int32_t corners = 0;
        for_each_source_triangle(frame, [&](int32_t, int32_t, int32_t) { corners += 3; });
        // Appended, not sized and overwritten: every record is written once.
        GrowableArray<MeshVertex>& triangles = frame.triangles;
        triangles.clear();
        reserve_exactly(triangles, corners);
        const MeshVertex* source = frame.source.data();
        for_each_source_triangle(frame, [&](int32_t a, int32_t b, int32_t c) {
            triangles.append(source[a]);
            triangles.append(source[b]);
            triangles.append(source[c]);
            if (!same_colour(source[a], source[b]) || !same_colour(source[a], source[c]))
                mesh.one_colour_per_triangle = false;
        });
    }
    // The working copy begins as frame 0's triangles, so a draw that never blends still has data.
    if (!mesh.frames.empty())
        mesh.working = mesh.frames[0].triangles;
    else
        mesh.working.clear();
    mesh.has_colours = 0;
    // White (0x00FFFFFF) and markers do not count as colours.
    for (uint32_t entry : mesh.colour_table)
        if (entry < colour_none && entry != 0x00FFFFFFu) mesh.has_colours = 1;
}

void compute_bounds(MeshObject& mesh)
{
    for (MeshFrame& frame : mesh.frames) {
        int32_t count = frame.triangles.size();
        if (count == 0) {
            frame.radius = 0;
            frame.centre[0] = frame.centre[1] = frame.centre[2] = 0;
            continue;
        }
        double sum[3] = {0, 0, 0};
        for (const MeshVertex& vertex : frame.triangles) {
            sum[0] += vertex.x;
            sum[1] += vertex.y;
            sum[2] += vertex.z;
        }
        // For example, vertices at x = 0, 2 and 4 give centre x = 2.
        for (int axis = 0; axis < 3; ++axis) frame.centre[axis] = float(sum[axis] / count);
        float largest = 0;
        for (const MeshVertex& vertex : frame.triangles) {
            float dx = vertex.x - frame.centre[0];
            float dy = vertex.y - frame.centre[1];
            float dz = vertex.z - frame.centre[2];
            float squared = dx * dx + dy * dy + dz * dz;
            // Vertices within about 3e-4 of the centre are skipped, so a frame collapsed onto one
            // point gets radius 0.
            if (squared > 1e-7f && squared > largest) largest = squared;
        }
        frame.radius = std::sqrt(largest);
    }
}

void rebuild_colour_table(MeshObject& mesh)
{
    mesh.colour_table.clear();
    // Entries are unique, so the map's index is the first match a linear search would find.
    std::unordered_map<uint32_t, int32_t> index_of;
    uint32_t last_colour = 0;
    int32_t last_index = -1;   // neighbours mostly share a colour: skip the map for them
    for (MeshFrame& frame : mesh.frames) {
        for (MeshVertex& vertex : frame.source) {
            // The table spans every frame. Colours A, B, A give the table [A, B] and the indexes
            // 0, 1, 0.
            if (last_index < 0 || vertex.colour != last_colour) {
                auto [place, added] = index_of.try_emplace(vertex.colour, mesh.colour_table.size());
                if (added) mesh.colour_table.append(vertex.colour);
                last_colour = vertex.colour;
                last_index = place->second;
            }
            vertex.colour_index = static_cast<uint32_t>(last_index);
        }
    }
}

void clear_mesh(MeshObject& mesh)
{
    // release frees the blocks, so the next load grows from the initial capacity again. GL buffers
    // are left untouched here.
    mesh.frames.release();
    mesh.working.release();
    mesh.colour_table.release();
    mesh.normals_present = 0;
    mesh.tangents_present = 0;
    mesh.has_colours = 0;
}
