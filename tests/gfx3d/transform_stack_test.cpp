// Composition order, the rotation rules, the cache and the limits of the transform stack.
#include "gfx3d/drawing/transform_stack.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

using Vector = std::array<float, 3>;

// Treats m as a column-major 4×4 matrix and v as a point with w = 1, so m[12..14] add the
// translation; with shift below, (1,0,0) maps to (101,0,0).
Vector apply(const float* m, Vector v)
{
    return {m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12], m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13],
            m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14]};
}

// Checks the three components within 1e-4 and tags each failure with the case name and the
// component index.
void expect_near(Vector actual, Vector expected, const char* name)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << name << " component " << i;
}

// Quarter turns written out by hand, so the expectations do not lean on rotation_matrix.
Vector quarter_x(Vector v) { return {v[0], -v[2], v[1]}; }
// A quarter turn about +z maps (1,0,0) to (0,1,0) and (0,1,0) to (-1,0,0).
Vector quarter_z(Vector v) { return {-v[1], v[0], v[2]}; }
// A quarter about -y is a quarter about +y the other way, so (1,0,0) goes to (0,0,1) and (0,0,1)
// to (-1,0,0).
Vector quarter_minus_y(Vector v) { return {-v[2], v[1], v[0]}; }

// Every case starts from a stack that has been through reset(), so no case depends on what the
// constructor leaves.
TransformStack fresh()
{
    TransformStack stack;
    stack.reset();
    return stack;
}

TEST(TransformStack, ComposesInTheEngineOrder)
{
    // User matrices: a shift along x and a doubling of y.
    float shift[16], doubling[16];
    set_identity(shift);
    // Element 12 is the x translation in the column-major layout that apply reads.
    shift[12] = 100;
    set_identity(doubling);
    doubling[5] = 2;

    struct Case {
        const char* name;
        std::function<void(TransformStack&)> build;
        std::function<Vector(Vector)> expected;
    } cases[] = {
        {"scale only", [](TransformStack& s) { s.set_scaling(2, 3, 4); },
         [](Vector v) { return Vector{2 * v[0], 3 * v[1], 4 * v[2]}; }},
        {"translation, then scale kept from before",
         [](TransformStack& s) {
             // Scale set first and translation second still gives 2v + t, so setting the
             // translation keeps the earlier scale.
             s.set_scaling(2, 2, 2);
             s.set_translation(1, 2, 3);
         },
         [](Vector v) { return Vector{2 * v[0] + 1, 2 * v[1] + 2, 2 * v[2] + 3}; }},
        {"scale, rotations in the order added, translation",
         [](TransformStack& s) {
             // Traced for (1,0,0): the scale gives (2,0,0), quarter_x leaves it, quarter_z gives
             // (0,2,0), and the translation gives (10,2,0).
             s.set_translation(10, 0, 0);
             s.set_scaling(2, 1, 1);
             s.add_rotation(90, 1, 0, 0);
             s.add_rotation(90, 0, 0, 1);
         },
         [](Vector v) {
             Vector r = quarter_z(quarter_x({2 * v[0], v[1], v[2]}));
             return Vector{r[0] + 10, r[1], r[2]};
         }},
        {"user matrices after the translation, last added first",
         [&](TransformStack& s) {
             s.set_translation(0, 1, 0);
             // Shift and doubling act on different axes, so this case fixes only that both apply
             // after the translation: (1,-2,3) becomes (101,-2,3).
             s.add_matrix(shift);
             s.add_matrix(doubling);
         },
         [](Vector v) { return Vector{v[0] + 100, 2 * (v[1] + 1), v[2]}; }},
        {"the parent last",
         [](TransformStack& s) {
             s.set_translation(0, 0, 5);
             // The child's scale and rotation act first and the parent's translation last: (1,0,0)
             // becomes (0,3,0) and then (0,3,5).
             s.push();
             s.set_scaling(3, 3, 3);
             s.add_rotation(90, 0, 0, 1);
         },
         [](Vector v) {
             Vector r = quarter_z({3 * v[0], 3 * v[1], 3 * v[2]});
             return Vector{r[0], r[1], r[2] + 5};
         }},
        {"270 about x, then a quarter about -y",
         [](TransformStack& s) {
             // 270 degrees equals three quarter turns about x. (0,1,0) goes to (0,0,1), (0,-1,0),
             // (0,0,-1), and the turn about -y then gives (1,0,0).
             s.add_rotation(270, 1, 0, 0);
             s.add_rotation(90, 0, -1, 0);
         },
         [](Vector v) { return quarter_minus_y(quarter_x(quarter_x(quarter_x(v)))); }},
    };
    for (const Case& c : cases) {
        TransformStack stack = fresh();
        c.build(stack);
        const float* m = stack.compose();
        // The three unit vectors pin each column of the matrix, and (1,-2,3) catches mixed signs
        // and the translation together.
        for (Vector v : {Vector{1, 0, 0}, Vector{0, 1, 0}, Vector{0, 0, 1}, Vector{1, -2, 3}})
            expect_near(apply(m, v), c.expected(v), c.name);
    }
}

TEST(TransformStack, RotationAxes)
{
    struct Case {
        const char* name;
        float angle, x, y, z;
        float same_angle, same_x, same_y, same_z;   // an equivalent rotation; angle 0 for "no effect"
    } cases[] = {
        {"length of a coordinate axis is ignored", 90, 5, 0, 0, 90, 1, 0, 0},
        {"negative coordinate axis turns the other way", 90, 0, -3, 0, -90, 0, 1, 0},
        {"zero axis has no effect", 90, 0, 0, 0, 0, 1, 0, 0},
        {"tiny axis has no effect", 90, 0.00005f, 0.00005f, 0, 0, 1, 0, 0},
        {"other axes are normalised", 40, 2, 2, 0, 40, 0.5f, 0.5f, 0},
    };
    for (const Case& c : cases) {
        TransformStack a = fresh(), b = fresh();
        a.add_rotation(c.angle, c.x, c.y, c.z);
        b.add_rotation(c.same_angle, c.same_x, c.same_y, c.same_z);
        const float* ma = a.compose();
        const float* mb = b.compose();
        // Whole matrices are compared, so equivalent rotations must build the same matrix and not
        // just move a few points alike.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(ma[i], mb[i], 1e-6) << c.name << " element " << i;
    }
    float m[16];
    // A zero axis makes rotation_matrix report failure instead of filling in a rotation.
    EXPECT_FALSE(rotation_matrix(m, 30, 0, 0, 0));
    ASSERT_TRUE(rotation_matrix(m, 90, 0, 0, 1));
    expect_near(apply(m, {1, 0, 0}), {0, 1, 0}, "a quarter about z takes x to y");
}

TEST(TransformStack, CompositionIsCachedUntilTheLevelChanges)
{
    TransformStack stack = fresh();
    stack.set_translation(1, 2, 3);
    stack.add_rotation(30, 0, 1, 0);
    EXPECT_EQ(stack.current().valid, 0);
    float first[16];
    // The result is copied because the pointer compose returns refers to storage inside the stack.
    std::copy_n(stack.compose(), 16, first);
    EXPECT_EQ(stack.current().valid, 1);
    // A second composition must not apply the lists again.
    const float* again = stack.compose();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(again[i], first[i]);
    stack.set_translation(0, 0, 0);
    EXPECT_EQ(stack.current().valid, 0);
    // Setting a translation also empties the rotation list. With zero translation and no scale
    // set, the composition is the identity.
    EXPECT_EQ(stack.current().rotation_count, 0);
    EXPECT_TRUE(is_identity(stack.compose()));
}

TEST(TransformStack, LimitsAndPopAtTheBottom)
{
    TransformStack stack = fresh();
    for (int i = 0; i < 17; ++i) stack.add_rotation(10, 0, 0, 1);
    // Only 16 rotations are kept; the 17th is dropped, so the result equals one turn of 16 × 10 =
    // 160 degrees.
    EXPECT_EQ(stack.current().rotation_count, 16);
    float sixteen_turns[16];
    rotation_matrix(sixteen_turns, 160, 0, 0, 1);
    const float* m = stack.compose();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], sixteen_turns[i], 1e-5);

    float shift[16];
    set_identity(shift);
    shift[12] = 1;
    stack.set_scaling(1, 1, 1);
    for (int i = 0; i < 17; ++i) stack.add_matrix(shift);
    EXPECT_EQ(stack.current().matrix_count, 16);
    // Sixteen of the seventeen shifts of one unit are kept, so the x translation sums to 16.
    EXPECT_EQ(stack.compose()[12], 16);

    stack.reset();
    for (int i = 0; i < 16; ++i) stack.push();
    // Sixteen pushes from depth 0 stop at depth 15; the last push is ignored.
    EXPECT_EQ(stack.depth, 15);
    stack.pop();
    EXPECT_EQ(stack.depth, 14);

    stack.reset();
    stack.set_translation(5, 5, 5);
    stack.add_rotation(45, 1, 0, 0);
    // A pop at depth 0 stays at depth 0 but clears that level back to the identity and zero
    // translation.
    stack.pop();
    EXPECT_EQ(stack.depth, 0);
    EXPECT_TRUE(is_identity(stack.compose()));
    EXPECT_EQ(stack.current().translation[0], 0);
}

TEST(TransformStack, PushStartsFromTheComposedParentAndPopKeepsIt)
{
    TransformStack stack = fresh();
    stack.set_translation(0, 7, 0);
    stack.push();
    EXPECT_EQ(stack.depth, 1);
    // A new level starts already valid, holding the parent's composed matrix.
    EXPECT_EQ(stack.current().valid, 1);
    EXPECT_EQ(stack.compose()[13], 7);
    stack.set_translation(1, 0, 0);   // starts from the parent's matrix
    // The child's (1,0,0) translation lands on top of the parent's (0,7,0), so the origin moves to
    // (1,7,0).
    expect_near(apply(stack.compose(), {0, 0, 0}), {1, 7, 0}, "child on parent");
    stack.pop();
    expect_near(apply(stack.compose(), {0, 0, 0}), {0, 7, 0}, "parent kept");
}

}  // namespace
