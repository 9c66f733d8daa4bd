/*
 * Casts stencil shadows from meshes. build_shadow_data runs once per mesh: it welds frame 0's
 * coincident corners and records, for each triangle edge, a triangle sharing it. Before each draw,
 * mark_silhouette classifies triangles as facing the light or not and flags edges that border an
 * unlit triangle or no triangle. draw_shadow_volume then extrudes those edges to infinity in two
 * stencil passes. The passes run between open_shadow_pass and close_shadow_pass, which share the
 * caller's open flag; closing darkens the pixels left with a nonzero stencil and restores the
 * ordinary 3D state.
 */
#include "gfx3d/drawing/shadows.h"

#include "gfx2d/gl_extensions.h"
#include "gfx2d/graphics_device.h"
#include "gfx3d/drawing/texture_units.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

// Besides being the per-axis match distance, this is also the edge length of the hash cells used
// for welding.
constexpr float weld_tolerance = 0.00001f;

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};
struct CellHash {
    size_t operator()(const CellKey& key) const
    {
        // Mixes the three cell coordinates into one hash; equal keys are then told apart by the
        // defaulted operator==.
        return size_t(uint64_t(key.x) * 73856093u ^ uint64_t(key.y) * 19349663u ^ uint64_t(key.z) * 83492791u);
    }
};

int64_t cell_of(float coordinate)
{
    // For example, 0.000025 falls into cell 2.
    double cell = std::floor(double(coordinate) / double(weld_tolerance));
    // Coordinates far outside any scene share the outermost cells rather than overflow.
    if (!(cell > -1e15)) return int64_t(-1e15);
    if (!(cell < 1e15)) return int64_t(1e15);
    return int64_t(cell);
}

bool same_place(const MeshVertex& a, const MeshVertex& b)
{
    return std::fabs(a.x - b.x) < weld_tolerance && std::fabs(a.y - b.y) < weld_tolerance &&
           std::fabs(a.z - b.z) < weld_tolerance;
}

// Corners closer than the tolerance on every axis share one index. Each welded vertex is filed in
// its cell; a corner looks in its own and the 26 surrounding cells, which hold every candidate.
std::vector<int32_t> weld_corners(const GrowableArray<MeshVertex>& corners)
{
    std::vector<int32_t> welded(size_t(corners.size()));
    std::vector<int32_t> representatives;
    std::unordered_map<CellKey, std::vector<int32_t>, CellHash> cells;
    for (int32_t k = 0; k < corners.size(); ++k) {
        const MeshVertex& corner = corners[k];
        CellKey home{cell_of(corner.x), cell_of(corner.y), cell_of(corner.z)};
        int32_t found = -1;
        // The scan stops at the first match in cell order, which need not be the nearest
        // representative.
        for (int dx = -1; dx <= 1 && found < 0; ++dx)
            for (int dy = -1; dy <= 1 && found < 0; ++dy)
                for (int dz = -1; dz <= 1 && found < 0; ++dz) {
                    auto cell = cells.find({home.x + dx, home.y + dy, home.z + dz});
                    if (cell == cells.end()) continue;
                    for (int32_t index : cell->second)
                        if (same_place(corners[representatives[size_t(index)]], corner)) {
                            found = index;
                            break;
                        }
                }
        // An unmatched corner becomes a new representative, filed only in its home cell. For
        // example, corners 0 and 3 at the same place both get welded index 0.
        if (found < 0) {
            found = static_cast<int32_t>(representatives.size());
            representatives.push_back(k);
            cells[home].push_back(found);
        }
        welded[size_t(k)] = found;
    }
    return welded;
}

// Wrapping counters make the volume count right whichever winding the mesh has: with clamping
// ones a mesh wound the other way decrements first, sticks at 0 and casts no shadow at all.
bool have_stencil_wrap()
{
    // Evaluated once on the first call, which therefore needs a current GL context. Stencil wrap
    // counts as available from GL 1.4 on or when the extension string lists it; a null version
    // string parses as 0.0.
    static const bool wrap = [] {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        int major = 0, minor = 0;
        if (version != nullptr) std::sscanf(version, "%d.%d", &major, &minor);
        return major > 1 || (major == 1 && minor >= 4) ||
               (extensions != nullptr && extension_listed(extensions, "GL_EXT_stencil_wrap"));
    }();
    return wrap;
}

void set_cull(GLenum face)
{
    glEnable(GL_CULL_FACE);
    glCullFace(face);
}

}  // namespace

void apply_cull_mode(int cull_mode)
{
    if (cull_mode == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // Positive modes take clockwise front faces and negative ones counter-clockwise; either way
    // the back face is culled.
    glFrontFace(cull_mode > 0 ? GL_CW : GL_CCW);
    set_cull(GL_BACK);
}

void open_shadow_pass(bool& open)
{
    // Opening twice changes nothing, so several objects can ask for the pass in a row.
    if (open) return;
    open = true;
    glShadeModel(GL_FLAT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    // Stencil always passes here; draw_shadow_volume later replaces the invert operation with its
    // counting operations.
    glStencilFunc(GL_ALWAYS, 0, 0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
}

void close_shadow_pass(bool& open, const GraphicsDevice& device, int cull_mode)
{
    if (!open) return;
    open = false;
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The darkening rectangle in window pixels, untextured, unlit and over everything.
    int x = 0, y = 0, width = 0, height = 0;
    device.GetViewport(&x, &y, &width, &height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The top and bottom arguments are swapped, so y grows downward from the viewport's top-left
    // corner.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Only the enable bits are saved, so the blend and alpha-test settings after the pop are set
    // explicitly rather than restored.
    glPushAttrib(GL_ENABLE_BIT);
    disable_texturing();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    // Only pixels whose stencil count ended nonzero, meaning inside some volume, receive the
    // half-transparent black.
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor4f(0, 0, 0, 0.5f);
    // The quad spans a fixed 3000 by 2000 units from the top-left, covering any viewport up to
    // that size.
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(3000, 0);
    glVertex2f(3000, 2000);
    glVertex2f(0, 2000);
    glEnd();
    glPopAttrib();
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glShadeModel(GL_SMOOTH);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glClearStencil(0);
    // Clearing to 0 leaves the stencil ready for the next shadow pass.
    glClear(GL_STENCIL_BUFFER_BIT);
    // Reapplied because the volume passes switched the culled face.
    apply_cull_mode(cull_mode);
}

void build_shadow_data(MeshObjectX& mesh)
{
    mesh.shadow_edges.clear();
    mesh.shadow_triangles.clear();
    // A mesh without frames keeps empty edge and triangle lists; a trailing corner count not
    // divisible by 3 is dropped by the division.
    if (mesh.frames.empty()) return;
    const GrowableArray<MeshVertex>& corners = mesh.frames[0].triangles;
    int32_t triangle_count = corners.size() / 3;
    std::vector<int32_t> welded = weld_corners(corners);

    // Every edge by its two welded ends, smaller first; the first other triangle found with the
    // same pair is the neighbour.
    std::unordered_map<uint64_t, std::vector<int32_t>> triangles_by_edge;
    auto edge_key = [](int32_t a, int32_t b) {
        if (a > b) std::swap(a, b);
        // The smaller index goes into the high half, so both directions of an edge share one key:
        // (7,3) and (3,7) give (3 << 32) | 7.
        return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
    };
    mesh.shadow_triangles.reserve(triangle_count);
    for (int32_t t = 0; t < triangle_count; ++t) {
        ShadowTriangle triangle{};
        // The corners are stored as welded indices, so edges of separate triangles meeting at one
        // place get equal keys.
        for (int l = 0; l < 3; ++l) triangle.corner[l] = welded[size_t(3 * t + l)];
        mesh.shadow_triangles.append(triangle);
        for (int l = 0; l < 3; ++l)
            triangles_by_edge[edge_key(triangle.corner[l], triangle.corner[(l + 1) % 3])].push_back(t);
    }
    mesh.shadow_edges.reserve(3 * triangle_count);
    for (int32_t t = 0; t < triangle_count; ++t) {
        const ShadowTriangle& triangle = mesh.shadow_triangles[t];
        for (int l = 0; l < 3; ++l) {
            ShadowEdge edge{-1, 0};
            // When more than two triangles share an edge, only the first other one listed becomes
            // the neighbour. An edge with no other triangle keeps neighbour -1.
            for (int32_t other : triangles_by_edge[edge_key(triangle.corner[l], triangle.corner[(l + 1) % 3])])
                if (other != t) {
                    edge.neighbour = other;
                    break;
                }
            mesh.shadow_edges.append(edge);
        }
    }
}

void mark_silhouette(MeshObjectX& mesh, const MeshVertex* triangles, const float light[3])
{
    int32_t count = mesh.shadow_triangles.size();
    for (int32_t t = 0; t < count; ++t) {
        const MeshVertex& a = triangles[3 * t];
        const MeshVertex& b = triangles[3 * t + 1];
        const MeshVertex& c = triangles[3 * t + 2];
        float e1[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
        float e2[3] = {c.x - b.x, c.y - b.y, c.z - b.z};
        // n is (a − b) × (c − b), and the triangle counts as lit when n points toward the light
        // seen from its centroid. An exactly edge-on triangle (dot 0) also counts as lit.
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        float to_light[3] = {light[0] - (a.x + b.x + c.x) / 3, light[1] - (a.y + b.y + c.y) / 3,
                             light[2] - (a.z + b.z + c.z) / 3};
        mesh.shadow_triangles[t].lit = n[0] * to_light[0] + n[1] * to_light[1] + n[2] * to_light[2] >= 0;
    }
    for (int32_t t = 0; t < count; ++t)
        for (int l = 0; l < 3; ++l) {
            ShadowEdge& edge = mesh.shadow_edges[3 * t + l];
            // An edge is flagged only on its lit side, so each silhouette edge between two
            // triangles is drawn once.
            edge.silhouette = mesh.shadow_triangles[t].lit &&
                              (edge.neighbour < 0 || !mesh.shadow_triangles[edge.neighbour].lit);
        }
}

void draw_shadow_volume(const MeshObjectX& mesh, const MeshVertex* triangles, const float light[3])
{
    glDisable(GL_CULL_FACE);
    disable_texturing();
    glDisable(GL_LIGHTING);
    glDepthFunc(GL_LEQUAL);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    int32_t count = mesh.shadow_triangles.size();
    // Pass 0 culls back faces and counts up where front faces pass the depth test; pass 1 culls
    // front faces and counts down for back faces. Pixels in front of the volume get equal counts
    // and end at zero.
    for (int pass = 0; pass < 2; ++pass) {
        set_cull(pass == 0 ? GL_BACK : GL_FRONT);
        bool wrap = have_stencil_wrap();
        GLenum count_up = wrap ? GL_INCR_WRAP : GL_INCR, count_down = wrap ? GL_DECR_WRAP : GL_DECR;
        glStencilOp(GL_KEEP, GL_KEEP, pass == 0 ? count_up : count_down);
        glBegin(GL_QUADS);
        for (int32_t t = 0; t < count; ++t) {
            if (!mesh.shadow_triangles[t].lit) continue;
            for (int l = 0; l < 3; ++l) {
                if (!mesh.shadow_edges[3 * t + l].silhouette) continue;
                const MeshVertex& from = triangles[3 * t + l];
                const MeshVertex& to = triangles[3 * t + (l + 1) % 3];
                // The first two corners lie on the edge and the last two are at infinity (w = 0),
                // pointing from the light through each end of the edge.
                glVertex3f(to.x, to.y, to.z);
                glVertex3f(from.x, from.y, from.z);
                glVertex4f(from.x - light[0], from.y - light[1], from.z - light[2], 0);
                glVertex4f(to.x - light[0], to.y - light[1], to.z - light[2], 0);
            }
        }
        glEnd();
    }
    // Restores the depth function that close_shadow_pass also ends with.
    glDepthFunc(GL_LESS);
}
