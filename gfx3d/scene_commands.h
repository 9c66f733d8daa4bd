// The language's 3D commands on the scene: transforms, texture selection, objects and their
// triangles, shading settings.
#pragma once

#include "foundation/string_value.h"
#include "values/arrays.h"

#include <cstdint>

// Normal generation for objects built by command: the integer part modulo 3 (0 none, 1 per face,
// 2 smoothed; a negative mode acts as 0).
void set_normal_mode(double mode);

// The current transform level: a new transform with this translation (or scale), rotations in
// degrees about an axis, user matrices (a one-dimensional array of 16 numbers, column-major;
// any other array is ignored), push (ignored at level 15) and pop (at level 0: identity).
void set_translation(double x, double y, double z);
void set_scaling(double x, double y, double z);
void add_rotation(double angle, double x, double y, double z);
void multiply_matrix(const DoubleArray& matrix);
void push_transform();
void pop_transform();

// The variant of later texture bindings (0 a texture's first GL name, else its second), and the
// selection emptied without binding.
void set_texture_variant(double flag);
void reset_texture();
void set_texture_offset(double du, double dv);
void set_sphere_mapping(double on);

// The lowest identifier whose slot is empty, or -1.
int32_t find_free_object();
int32_t count_object_triangles(double id);
// Fills a 3 x 9 array: per corner x, y, z, u, v, colour, normal x, y, z of the triangle (counted
// across the object's meshes) in the given frame. Error 9 when the object has no such triangle.
void get_triangle(double id, double frame, double triangle, DoubleArray& corners);

// Building a one-frame object by commands: vertices (v is stored negated, as text objects
// store it), strip markers, and the end that makes it drawable with normals by the normal mode.
void begin_object(double id);
void add_object_vertex(double x, double y, double z, double u, double v, double colour);
void new_object_strip();
void end_object();

// Cel-shading ramp intensities 0..1; a new ramp makes every mesh rebuild its ramp texture.
void set_shading_ramp(const DoubleArray& ramp);
