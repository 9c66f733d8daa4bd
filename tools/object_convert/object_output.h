// Writing a converted model as one of the engine's object files.
#pragma once

#include "converted_model.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ObjectFileKind { binary, text };

// ".ddd" is the binary object (version 2.0), ".dda" the text object, letter case aside; false for
// any other name.
bool object_kind_of(const std::string& path, ObjectFileKind& kind);

// The text form is read back by the engine's own reader first, and the binary form is built from
// what it read, so both load to the same triangles; a model without normals gets smoothed ones in
// the binary form (which always stores normals, snapped to the engine's table). False with a
// message when the engine would refuse the model (too many vertices over its frames) or the binary
// form cannot hold its colours.
bool write_converted_object(const ConvertedModel& model, ObjectFileKind kind, std::vector<uint8_t>& bytes,
                            std::string& error);
