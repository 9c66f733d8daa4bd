// What the object converter reads from other tools' model files: the engine's text object
// content (each polygon a fan of corners) plus the name of the texture the model was painted with,
// which no object file has room for.
#pragma once

#include "gfx3d/objects/text_object.h"

#include <string>

struct ConvertedModel {
    // Texture coordinates are kept as a text object stores them: the engine's v negated.
    TextObjectFile object;
    std::string texture;
};
