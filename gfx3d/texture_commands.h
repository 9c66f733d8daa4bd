// 3D scene, textures of object drawing and the cel-shading ramp.
#pragma once

#include "values/arrays.h"

void set_texture(double texture_1, double texture_2);           // Textures of the next object draws (-1 none).
void set_texture_variant(double flag);                          // 0 a texture's first GL name, else its second.
void reset_texture();                                           // No texture selected, first variant.
void set_texture_offset(double du, double dv);                  // Added to the texture coordinates of every draw.
void set_sphere_mapping(double on);                             // Texture coordinates from the view (environment mapping).
void set_shading_ramp(const DoubleArray& ramp);                 // Cel-shading intensities 0..1 across the ramp.
