// The transform stack: 16 levels, each a pending list of scale, rotations, translation and user
// matrices composed onto its parent's matrix once and cached until the level changes.
#pragma once

#include <cstdint>

constexpr int32_t transform_levels = 16;
constexpr int32_t transform_list_size = 16;   // rotations and user matrices per level

struct TransformSlot {
    int32_t matrix_count;
    int32_t rotation_count;
    float rotations[transform_list_size][4];   // angle in degrees, axis x, y, z
    float scale[3];
    float translation[3];
    float matrices[transform_list_size][16];   // column-major
    float m[16];   // the composed transform once valid, else the base the lists compose onto
    int32_t valid;
};

struct TransformStack {
    TransformSlot slots[transform_levels];
    int32_t depth;

    TransformSlot& current() { return slots[depth]; }

    // Level 0 as an identity transform, and the stack back at level 0.
    void reset();
    // A new transform on the current level: the parent's matrix as base, empty lists. Translation
    // and scale are left for the caller to overwrite (one of them).
    void start();
    void set_translation(float x, float y, float z);
    void set_scaling(float x, float y, float z);
    // Appended to the current level's lists; full lists ignore further entries.
    void add_rotation(float angle, float x, float y, float z);
    void add_matrix(const float matrix[16]);
    // Composes the current level (nothing when already valid) and returns its matrix.
    const float* compose();
    // Ignored at level 15; at level 0 a pop resets level 0 to identity.
    void push();
    void pop();
};

void set_identity(float m[16]);
bool is_identity(const float m[16]);
// m := m x other, both column-major.
void multiply_onto(float m[16], const float other[16]);
// The rotation glRotate would make; axes along a coordinate axis rotate about it with the sign of
// their component, other axes are normalised. False (and m untouched) for an axis of length at
// most 0.0001, which turns nothing.
bool rotation_matrix(float m[16], float angle_degrees, float x, float y, float z);
