// Writing objects: the binary version 2.0 format the engine saves, and "DDDA" text for tools.
#pragma once

#include "gfx3d/meshes/mesh.h"
#include "gfx3d/objects/text_object.h"

#include <cstdint>
#include <string>
#include <vector>

// A vertex names its colour-table entry in one byte.
constexpr int32_t max_binary_object_colours = 256;

// The mesh as a version 2.0 binary object: every frame's positions, each normal as the nearest
// table entry, the colour table as stored and frame 0's texture coordinates (v as stored). Empty
// (no file has zero bytes) when the colour table has more entries than the format can name.
std::vector<uint8_t> write_binary_object(const MeshObject& mesh);

// The object as "DDDA" text (version 1.1 with normals, else 1.0), numbers in their shortest form
// that reads back to the same float. Corners must lie inside the corner list.
std::string write_text_object(const TextObjectFile& object);
