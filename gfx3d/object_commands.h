// 3D scene, objects: drawing them (and text and sprites at scene points), their triangles, and
// object files.
#pragma once

#include "foundation/string_value.h"
#include "values/arrays.h"

#include <cstdint>

void draw_animated_object(double id, double from_frame, double to_frame, double time, double loop);  // Two frames blended at time 0..1.
void draw_object_frame(double id, double frame);                // One frame, unblended.
void draw_text_3d(const StringValue& text, double x, double y, double z, double size);  // Text at a scene point, current font.
void draw_sprite_3d(double texture, double x, double y, double z, double scale);  // A sprite on a scene point, facing the camera.
int32_t find_free_object();                                     // Lowest empty object identifier, or -1.
int32_t count_object_triangles(double id);                      // Triangles over all the object's meshes.
void get_triangle(double id, double frame, double triangle, DoubleArray& corners);  // 3 x 9: x, y, z, u, v, colour, normal per corner.
void load_object(const StringValue& file, double id);           // Binary, text or container object file into a slot.
bool save_object(const StringValue& file, double id);           // The first mesh as a version 2.0 binary object.
