/*
 * Holds a stack of transforms in column-major 4×4 matrices. At each level, m starts as the
 * parent's composed matrix, and compose multiplies the level's user matrices, translation,
 * rotations and scale onto it, marking the slot valid. Because compose works in place, the valid
 * flag is what keeps a second compose from applying the entries twice. push composes the current
 * level before copying it as the child's base, and start copies the parent's m; this assumes the
 * parent was composed, which push guarantees. Calls go push, then start or set_*, then add_*, then
 * compose.
 */
#include "gfx3d/drawing/transform_stack.h"

#include <cmath>
#include <cstring>

namespace {

// Equals π / 180.
constexpr float degrees_to_radians = 0.017453292f;

void reset_slot(TransformSlot& slot)
{
    slot.matrix_count = 0;
    slot.rotation_count = 0;
    slot.scale[0] = slot.scale[1] = slot.scale[2] = 1;
    slot.translation[0] = slot.translation[1] = slot.translation[2] = 0;
    set_identity(slot.m);
    // An identity slot with empty lists is already composed, so it is marked valid.
    slot.valid = 1;
}

// Rotation about one coordinate axis (0 x, 1 y, 2 z).
void axis_rotation(float m[16], int axis, float radians)
{
    float c = std::cos(radians), s = std::sin(radians);
    set_identity(m);
    // a and b are the other two axes in cyclic order. For z, cell [0] = c and [1] = s make x turn
    // toward y, matching glRotate.
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m[a * 4 + a] = c;
    m[a * 4 + b] = s;
    m[b * 4 + a] = -s;
    m[b * 4 + b] = c;
}

}  // namespace

void set_identity(float m[16])
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1;
}

bool is_identity(const float m[16])
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

void multiply_onto(float m[16], const float other[16])
{
    float result[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Element (row, column) sits at column × 4 + row. The temporary result also lets other
            // alias m.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * other[column * 4 + k];
            result[column * 4 + row] = sum;
        }
    std::memcpy(m, result, sizeof result);
}

bool rotation_matrix(float m[16], float angle_degrees, float x, float y, float z)
{
    float radians = angle_degrees * degrees_to_radians;
    const float axis[3] = {x, y, z};
    // Exactly one nonzero component takes the axis shortcut: (0, -2, 0) at 30° rotates about y by
    // -30°. All-zero axes fall through to the length test and fail it.
    int zeros = (x == 0) + (y == 0) + (z == 0);
    if (zeros == 2) {
        int along = x != 0 ? 0 : (y != 0 ? 1 : 2);
        axis_rotation(m, along, axis[along] > 0 ? radians : -radians);
        return true;
    }
    float length = std::sqrt(x * x + y * y + z * z);
    // The negated comparison also rejects NaN lengths.
    if (!(length > 0.0001f)) return false;
    x /= length;
    y /= length;
    z /= length;
    float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // Axis-angle rotation written column by column, with t = 1 − cos.
    m[0] = x * x * t + c;
    m[1] = y * x * t + z * s;
    m[2] = x * z * t - y * s;
    m[3] = 0;
    m[4] = x * y * t - z * s;
    m[5] = y * y * t + c;
    m[6] = y * z * t + x * s;
    m[7] = 0;
    m[8] = x * z * t + y * s;
    m[9] = y * z * t - x * s;
    m[10] = z * z * t + c;
    m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    return true;
}

void TransformStack::reset()
{
    depth = 0;
    reset_slot(slots[0]);
}

void TransformStack::start()
{
    TransformSlot& slot = current();
    // Level 0 starts from identity. Deeper levels copy the parent's m, which push composed.
    // Translation and scale are not reset here.
    if (depth == 0)
        set_identity(slot.m);
    else
        std::memcpy(slot.m, slots[depth - 1].m, sizeof slot.m);
    slot.valid = 0;
    slot.rotation_count = 0;
    slot.matrix_count = 0;
}

void TransformStack::set_translation(float x, float y, float z)
{
    // start empties the lists, so rotations and matrices added before a set_* call are lost.
    start();
    TransformSlot& slot = current();
    slot.translation[0] = x;
    slot.translation[1] = y;
    slot.translation[2] = z;
}

void TransformStack::set_scaling(float x, float y, float z)
{
    start();
    TransformSlot& slot = current();
    slot.scale[0] = x;
    slot.scale[1] = y;
    slot.scale[2] = z;
}

void TransformStack::add_rotation(float angle, float x, float y, float z)
{
    TransformSlot& slot = current();
    // Once the list is full, further rotations are dropped without notice.
    if (slot.rotation_count >= transform_list_size) return;
    float* rotation = slot.rotations[slot.rotation_count++];
    rotation[0] = angle;
    rotation[1] = x;
    rotation[2] = y;
    rotation[3] = z;
    slot.valid = 0;
}

void TransformStack::add_matrix(const float matrix[16])
{
    TransformSlot& slot = current();
    if (slot.matrix_count >= transform_list_size) return;
    std::memcpy(slot.matrices[slot.matrix_count++], matrix, 16 * sizeof(float));
    slot.valid = 0;
}

// With column vectors a vertex meets the scale first, then the rotations in the order they were
// added, the translation, the user matrices (last added first) and finally the parent.
const float* TransformStack::compose()
{
    TransformSlot& slot = current();
    if (slot.valid == 1) return slot.m;
    // Because m is composed in place, the parent base stays on the left of every product.
    for (int32_t i = 0; i < slot.matrix_count; ++i) multiply_onto(slot.m, slot.matrices[i]);
    if (slot.translation[0] != 0 || slot.translation[1] != 0 || slot.translation[2] != 0) {
        float t[16];
        set_identity(t);
        t[12] = slot.translation[0];
        t[13] = slot.translation[1];
        t[14] = slot.translation[2];
        multiply_onto(slot.m, t);
    }
    for (int32_t i = slot.rotation_count - 1; i >= 0; --i) {
        const float* r = slot.rotations[i];
        float rotation[16];
        // Rotations whose axis is too short to normalise are skipped.
        if (rotation_matrix(rotation, r[0], r[1], r[2], r[3])) multiply_onto(slot.m, rotation);
    }
    if (slot.scale[0] != 1 || slot.scale[1] != 1 || slot.scale[2] != 1) {
        float s[16];
        set_identity(s);
        s[0] = slot.scale[0];
        s[5] = slot.scale[1];
        s[10] = slot.scale[2];
        multiply_onto(slot.m, s);
    }
    slot.valid = 1;
    return slot.m;
}

void TransformStack::push()
{
    // Depth stops at 15, so there are at most 16 levels.
    if (depth > transform_levels - 2) return;
    compose();
    const float* parent = slots[depth].m;
    ++depth;
    TransformSlot& slot = current();
    reset_slot(slot);
    // The child's m is replaced by the parent's while reset_slot leaves it marked valid, so an
    // unchanged child composes to the parent's matrix.
    std::memcpy(slot.m, parent, sizeof slot.m);
}

void TransformStack::pop()
{
    if (depth > 0)
        --depth;
    else
        reset_slot(slots[0]);
}
