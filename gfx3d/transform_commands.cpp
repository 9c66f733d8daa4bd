#include "gfx3d/transform_commands.h"

#include "foundation/engine_state.h"
#include "gfx3d/scene/scene.h"

namespace {

TransformStack* transforms()
{
    return engine.scene != nullptr ? &engine.scene->transforms : nullptr;
}

}  // namespace

// The current transform level: a new transform with this translation (or scale), rotations in
// degrees about an axis, user matrices (a one-dimensional array of 16 numbers, column-major;
// any other array is ignored), push (ignored at level 15) and pop (at level 0: identity).
void set_translation(double x, double y, double z)
{
    if (TransformStack* stack = transforms()) stack->set_translation(float(x), float(y), float(z));
}

void set_scaling(double x, double y, double z)
{
    if (TransformStack* stack = transforms()) stack->set_scaling(float(x), float(y), float(z));
}

void add_rotation(double angle, double x, double y, double z)
{
    if (TransformStack* stack = transforms()) stack->add_rotation(float(angle), float(x), float(y), float(z));
}

void multiply_matrix(const DoubleArray& matrix)
{
    TransformStack* stack = transforms();
    if (stack == nullptr || matrix.dimensions() != 1 || matrix.size(0) != 16) return;
    float elements[16];
    for (int32_t i = 0; i < 16; ++i) elements[i] = float(matrix.element(i));
    stack->add_matrix(elements);
}

void push_transform()
{
    if (TransformStack* stack = transforms()) stack->push();
}

void pop_transform()
{
    if (TransformStack* stack = transforms()) stack->pop();
}

