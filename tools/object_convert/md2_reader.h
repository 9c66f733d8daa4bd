// Reading MD2 models: every frame's vertices and their table normals, the skin's texture
// coordinates, the triangles and the first skin's name.
#pragma once

#include "converted_model.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The first four bytes of an MD2 file.
bool looks_like_md2(const uint8_t* data, size_t size);

// False with a message when the header or a table lies outside the data, or a triangle, texture
// coordinate or normal index is out of range.
bool read_md2_model(const uint8_t* data, size_t size, ConvertedModel& model, std::string& error);
