// The content of a "DDDA" text object as it stands in the file, shared by the reader and the
// writer that tools use to make text objects.
#pragma once

#include "gfx3d/meshes/mesh.h"

#include <cstdint>
#include <vector>

struct TextCorner {
    int32_t vertex;       // index into the frame's vertices
    int32_t coordinate;   // index into the texture coordinates
};

struct TextPolygon {
    uint32_t colour;        // 0x00BBGGRR
    int32_t first_corner;   // into TextObjectFile::corners
    int32_t corner_count;
};

struct TextObjectFile {
    bool has_normals = false;   // version 1.1 (x y z nx ny nz per vertex), else 1.0 (x y z)
    std::vector<TextureCoordinate> coordinates;
    std::vector<TextPolygon> polygons;
    std::vector<TextCorner> corners;
    std::vector<std::vector<float>> frames;   // 3 or 6 floats per vertex
};
