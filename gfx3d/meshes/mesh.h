// Vertex-animated meshes: every frame holds the full vertex set, all frames share one topology.
#pragma once

#include "gfx3d/meshes/growable_array.h"

#include <cstddef>
#include <cstdint>

// The one vertex record: files in memory, frames, working copies and GL buffers (stride 92).
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float lx, ly, lz;     // light vector packed as a colour, refreshed per draw for bump mapping
    float tx, ty, tz;     // tangent
    float bx, by, bz;     // binormal; cel shading keeps its ramp coordinate in bx, by
    uint32_t colour;      // 0x00BBGGRR or a marker code
    uint32_t colour_index; // index into the mesh's colour table (a byte in files, any size in memory)
    float r, g, b, a;     // the colour as floats 0..1
};
static_assert(sizeof(MeshVertex) == 92, "GL buffers and files use a stride of 92 bytes");
static_assert(offsetof(MeshVertex, nx) == 12 && offsetof(MeshVertex, u) == 24 && offsetof(MeshVertex, lx) == 32 &&
                  offsetof(MeshVertex, tx) == 44 && offsetof(MeshVertex, bx) == 56 &&
                  offsetof(MeshVertex, colour) == 68 && offsetof(MeshVertex, colour_index) == 72 &&
                  offsetof(MeshVertex, r) == 76,
              "the draw code addresses MeshVertex fields by these offsets");

// Colour-table entries that are no colour: they start a new list, strip or fan of triangles.
constexpr uint32_t marker_list = 0xFFFFFFFFu;
constexpr uint32_t marker_strip = 0xFFFFFFFEu;
constexpr uint32_t marker_fan = 0xFFFFFFFDu;
// Counts as "no colour" for the float form, like the markers.
constexpr uint32_t colour_none = 0xFFFFFFFCu;

// Largest number of source vertices one mesh may hold over all its frames. A text object can name
// the same corners in every frame, so a small hostile file could otherwise ask for gigabytes.
constexpr int32_t max_mesh_vertices = 1 << 22;

struct TextureCoordinate {
    float u, v;
};

struct MeshFrame {
    GrowableArray<MeshVertex> source;     // file order, markers included
    GrowableArray<MeshVertex> triangles;  // three per triangle, built from source
    float radius = 0;
    float centre[3] = {0, 0, 0};
};

class MeshObject {
public:
    virtual ~MeshObject() = default;
    // Builds the drawable data from the frames; the plain mesh has none to build.
    virtual void build_drawable() {}

    GrowableArray<MeshFrame> frames;
    GrowableArray<MeshVertex> working;   // the per-draw vertex copy
    GrowableArray<uint32_t> colour_table;
    int32_t normals_present = 0;
    int32_t tangents_present = 0;
    int32_t has_colours = 0;
    // Every triangle of every frame has one colour at its three corners.
    bool one_colour_per_triangle = false;
};

// Shadow data of a mesh, built by the stencil shadow pass from frame 0's triangles.
struct ShadowEdge {
    int32_t neighbour;   // triangle sharing this edge's welded vertices, or -1
    int32_t silhouette;
};
struct ShadowTriangle {
    int32_t corner[3];   // welded vertex indexes
    int32_t lit;
};

class MeshObjectX : public MeshObject {
public:
    // Triangle expansion of every frame, then the working copy and the colour flags.
    void build_drawable() override;

    uint32_t static_buffer = 0;   // GL buffer of frame 0 drawn unchanged
    uint32_t stream_buffer = 0;   // GL buffer refilled by animated draws
    uint32_t frames_buffer = 0;   // GL buffer of every frame, for blending on the GPU
    int8_t frames_buffer_state = 0;   // 0 not made yet, 1 made, -1 the frames cannot share one
    uint32_t ramp_texture = 0;    // cel-shading ramp
    float ramp_scale = 0;
    GrowableArray<ShadowEdge> shadow_edges;
    GrowableArray<ShadowTriangle> shadow_triangles;
    int32_t texture_a = 0;        // indexes into the owning slot's textures (containers only)
    int32_t texture_b = 0;
};

// Sets the colour and its float form: real colours by their bytes, markers and "none" as white.
void set_vertex_colour(MeshVertex& vertex, uint32_t colour);

// Walks the triangles the source vertices form (lists, strips with alternating parity, fans;
// markers restart the pattern) and calls emit(a, b, c) with source indexes, all triangles in the
// same winding. A vertex's colour always equals its colour-table entry, so markers are told by the
// colour itself: the one-byte index cannot reach entries past 255 and would mistake colours there
// for markers.
template <typename Emit>
void for_each_source_triangle(const MeshFrame& frame, Emit&& emit)
{
    enum class Mode { list, strip, fan } mode = Mode::list;
    int32_t pending[3] = {0, 0, 0};
    int j = 0;
    int parity = 0;
    for (int32_t k = 0; k < frame.source.size(); ++k) {
        uint32_t entry = frame.source[k].colour;
        if (entry == marker_strip) {
            mode = Mode::strip;
            j = 0;
            parity = 0;
            continue;
        }
        if (entry == marker_list) {
            mode = Mode::list;
            j = 0;
            continue;
        }
        if (entry == marker_fan) {
            mode = Mode::fan;
            j = 0;
            continue;
        }
        pending[j++] = k;
        if (j < 3) continue;
        emit(pending[0], pending[1], pending[2]);
        switch (mode) {
        case Mode::list:
            j = 0;
            break;
        case Mode::fan:
            j = 2;
            pending[1] = pending[2];
            break;
        case Mode::strip:
            j = 2;
            if (parity == 1)
                pending[1] = pending[2];
            else
                pending[0] = pending[2];
            parity = 1 - parity;
            break;
        }
    }
}

// Triangle vertices of every frame from its source vertices.
void expand_triangles(MeshObject& mesh);
// Centre (mean of the triangle vertices) and radius of every frame.
void compute_bounds(MeshObject& mesh);
// Rebuilds the colour table from the vertices' colours, first match wins, and re-indexes them.
void rebuild_colour_table(MeshObject& mesh);
// Empties the mesh and frees its arrays; GL names are the owner's to release first.
void clear_mesh(MeshObject& mesh);
// Normals and tangents from the triangles: per face, or smoothed over vertices sharing a position.
// Only what is still missing is generated (the present flags); the flags become 1.
void generate_normals_and_tangents(MeshObject& mesh, bool normals, bool smooth, bool tangents);
