// Reading Wavefront OBJ text into a one-frame model: positions, texture coordinates, normals,
// faces of any size, the colours and the first texture of the materials the faces use.
#pragma once

#include "converted_model.h"

#include <functional>
#include <string>
#include <string_view>

// Gives the text of a material library named by "mtllib" (relative to the model's folder);
// false when it cannot be read, which leaves its materials white and untextured.
using MaterialLibraryReader = std::function<bool(const std::string& name, std::string& text)>;

// False with a message naming the line when a face has fewer than 3 corners or refers to a
// position, texture coordinate or normal that does not exist, or when nothing is left to convert.
bool read_wavefront_model(std::string_view text, const MaterialLibraryReader& read_library, ConvertedModel& model,
                          std::string& error);
