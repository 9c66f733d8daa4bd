/*
 * Produces the per-vertex inputs of the bump and cel shading modes and the texture that the cel
 * mode samples. Both vertex functions normalise the direction from the vertex to the light and
 * write their results into the working vertices in place. One function-local ramp is shared by
 * every mesh, and while it is empty shading_ramp hands out the 16-entry default.
 * build_ramp_texture calls ramp_texels twice, first with no buffer to learn the size and then to
 * fill it. It stores 1/rows as the mesh's ramp scale, which compute_cel_values later uses for its
 * row coordinate.
 */
#include "gfx3d/drawing/shading_values.h"

#include <GL/gl.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const uint8_t default_ramp[16] = {100, 160, 160, 160, 160, 160, 160, 207, 255, 255, 255, 255, 255, 255, 255, 255};

std::vector<uint8_t>& program_ramp()
{
    // Created on first use and kept for the whole program; an empty vector means no ramp has been
    // set.
    static std::vector<uint8_t> ramp;
    return ramp;
}

// Direction from the vertex to the light; a light sitting on the vertex gives the zero vector.
void light_direction(const MeshVertex& vertex, const float light[3], float out[3])
{
    out[0] = light[0] - vertex.x;
    out[1] = light[1] - vertex.y;
    out[2] = light[2] - vertex.z;
    float squared = out[0] * out[0] + out[1] * out[1] + out[2] * out[2];
    // Squared lengths at or below 1e-7 give the zero vector instead of dividing by zero, so the
    // bump values come out 0.5 and the cel column 0.05.
    float inverse = squared > 1e-7f ? 1 / std::sqrt(squared) : 0;
    out[0] *= inverse;
    out[1] *= inverse;
    out[2] *= inverse;
}

}  // namespace

void compute_bump_values(MeshVertex* working, const MeshVertex* basis, int32_t count, const float light[3])
{
    for (int32_t k = 0; k < count; ++k) {
        MeshVertex& vertex = working[k];
        const MeshVertex& frame = basis[k];
        float l[3];
        light_direction(vertex, light, l);
        // Each dot product in -1..1 maps to 0..1: -1 gives 0, 0 gives 0.5 and 1 gives 1. The
        // tangent and binormal come from the basis, while the normal below is the working vertex's
        // own.
        vertex.lx = (frame.tx * l[0] + frame.ty * l[1] + frame.tz * l[2]) * 0.5f + 0.5f;
        vertex.ly = (frame.bx * l[0] + frame.by * l[1] + frame.bz * l[2]) * 0.5f + 0.5f;
        vertex.lz = (vertex.nx * l[0] + vertex.ny * l[1] + vertex.nz * l[2]) * 0.5f + 0.5f;
    }
}

void compute_cel_values(MeshVertex* working, int32_t count, const float light[3], float ramp_scale)
{
    for (int32_t k = 0; k < count; ++k) {
        MeshVertex& vertex = working[k];
        float l[3];
        light_direction(vertex, light, l);
        float u = vertex.nx * l[0] + vertex.ny * l[1] + vertex.nz * l[2];
        // Surfaces facing away from the light, with u below 0.05, share the first column.
        vertex.bx = std::fmin(std::fmax(u, 0.05f), 0.95f);
        // This is the row centre: with 8 rows (scale 0.125), index 3 gives 3.5 × 0.125 = 0.4375.
        vertex.by = (float(vertex.colour_index) + 0.5f) * ramp_scale;
    }
}

const uint8_t* shading_ramp(int32_t& length)
{
    const std::vector<uint8_t>& ramp = program_ramp();
    if (ramp.empty()) {
        length = 16;
        return default_ramp;
    }
    length = static_cast<int32_t>(ramp.size());
    return ramp.data();
}

bool set_shading_ramp_bytes(const uint8_t* bytes, int32_t length)
{
    std::vector<uint8_t>& ramp = program_ramp();
    // bytes is not read here. The stored single entry makes shading_ramp report length 1, not the
    // default.
    if (length <= 0) {
        ramp.assign(1, 255);
        return false;
    }
    ramp.assign(bytes, bytes + length);
    return true;
}

void ramp_texels(const GrowableArray<uint32_t>& colour_table, const uint8_t* ramp, int32_t ramp_length,
                 int32_t& width, int32_t& rows, uint8_t* out_or_null)
{
    int32_t table = colour_table.size();
    rows = 1;
    while (rows < table && rows <= 0x7FFF) rows *= 2;
    if (rows > 0x7FFF) rows = table;
    width = 64;
    if (4 * ramp_length >= 68)
        while (width < 4 * ramp_length && width < 512) width *= 2;
    if (out_or_null == nullptr) return;
    uint8_t* texel = out_or_null;
    for (int32_t i = 0; i < rows; ++i) {
        // An empty table gives one white row. Padding rows past the table repeat entry 0.
        uint32_t c = table == 0 ? 0xFFFFFFFFu : colour_table[i < table ? i : 0];
        for (int32_t j = 0; j < width; ++j, texel += 4) {
            // Column j reads ramp step j × length / width, computed in 64 bits. With 16 steps
            // across 64 columns, each step covers four columns.
            uint32_t intensity = ramp[int64_t(j) * ramp_length / width];
            if (c < 0xFFFFFFFCu) {
                // Each of the low three bytes is scaled by intensity/255: 200 at intensity 160
                // gives 125.
                texel[0] = uint8_t((c & 0xFF) * intensity / 255);
                texel[1] = uint8_t(((c >> 8) & 0xFF) * intensity / 255);
                texel[2] = uint8_t(((c >> 16) & 0xFF) * intensity / 255);
            } else {
                texel[0] = texel[1] = texel[2] = uint8_t(intensity);
            }
            texel[3] = 255;
        }
    }
}

void build_ramp_texture(MeshObjectX& mesh, bool bgra)
{
    int32_t length = 0;
    const uint8_t* ramp = shading_ramp(length);
    int32_t width = 0, rows = 0;
    ramp_texels(mesh.colour_table, ramp, length, width, rows, nullptr);
    std::vector<uint8_t> texels(size_t(width) * size_t(rows) * 4);
    ramp_texels(mesh.colour_table, ramp, length, width, rows, texels.data());
    if (bgra)
        for (size_t k = 0; k < texels.size(); k += 4) std::swap(texels[k], texels[k + 2]);
    mesh.ramp_scale = 1.0f / float(rows);

    // The old texture is deleted first, so rebuilding a mesh's ramp does not leave the previous
    // name allocated.
    if (mesh.ramp_texture != 0) glDeleteTextures(1, &mesh.ramp_texture);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Each row is width × 4 bytes, a multiple of 4, so the 4-byte unpack alignment adds no
    // padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, rows, 0, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    mesh.ramp_texture = name;
}
