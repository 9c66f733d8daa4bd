// Frame choice and blending into the working vertices.
#include "gfx3d/drawing/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct ChoiceCase {
    int32_t frames, from, to;
    float time;
    bool loop;
    int32_t a, b;
    float weight;
};

TEST(FrameChoice, Table)
{
    const ChoiceCase cases[] = {
        // 0.37 of the way from 0 to 20: frame 7 blended 40% toward 8 (weight 0.6 on 7).
        {21, 0, 20, 0.37f, true, 7, 8, 0.6f},
        // Time 1 exactly is not wrapped: frame 20, its successor clamped to the last frame.
        {21, 0, 20, 1.0f, true, 20, 20, 1.0f},
        // 1.75 and -1.75 both behave as 0.75.
        {21, 0, 20, 1.75f, true, 15, 16, 1.0f},
        {21, 0, 20, -1.75f, true, 15, 16, 1.0f},
        {21, 0, 20, 0.75f, true, 15, 16, 1.0f},
        // Backwards: from 20 to 0 at 0.25 is p = 15.
        {21, 20, 0, 0.25f, true, 16, 15, 0.0f},
        {21, 20, 0, 0.5f, true, 11, 10, 0.0f},
        // from = to: that frame unblended.
        {21, 4, 4, 0.6f, true, 4, 4, 0.0f},
        // Not looping: `to` blended toward `from` by the raw time; frame 5 alone at time 0.
        {21, 5, 5, 0.0f, false, 5, 5, 0.0f},
        {21, 2, 9, 0.25f, false, 9, 2, 0.25f},
        {21, 2, 9, 3.0f, false, 9, 2, 3.0f},
        // Out of range frames are clamped.
        {21, -5, 40, 0.0f, false, 20, 0, 0.0f},
        {1, 0, 20, 0.5f, true, 0, 0, 1.0f},
        // The ends of the int range neither overflow nor escape the frames (p = -0.5 truncates to 0).
        {21, INT32_MIN, INT32_MAX, 0.5f, true, 0, 1, 1.5f},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.time << (c.loop ? " loop" : ""));
        FrameChoice choice = choose_frames(c.frames, c.from, c.to, c.time, c.loop);
        EXPECT_EQ(choice.a, c.a);
        EXPECT_EQ(choice.b, c.b);
        EXPECT_NEAR(choice.weight, c.weight, 1e-5f);
    }
    // A time that is no number shows the start of the cycle.
    FrameChoice nan_choice = choose_frames(21, 0, 20, std::nanf(""), true);
    EXPECT_EQ(nan_choice.a, 0);
    EXPECT_EQ(nan_choice.b, 1);
    // Without looping such a time shows `to` unblended: the weight must be a number, or every
    // blended vertex becomes one that is not.
    for (float time : {std::nanf(""), INFINITY, -INFINITY}) {
        FrameChoice still = choose_frames(21, 2, 9, time, false);
        EXPECT_EQ(still.a, 9) << time;
        EXPECT_EQ(still.weight, 0.0f) << time;
    }
}

MeshVertex vertex_at(float x, float normal_x, float u)
{
    MeshVertex v{};
    v.x = x;
    v.y = 2 * x;
    v.z = -x;
    v.nx = normal_x;
    v.u = u;
    v.v = u;
    v.tx = 9;
    v.colour = 0x123456;
    return v;
}

TEST(Blending, PositionAndNormalOnlyAndTheOffsetDoesNotPileUp)
{
    std::vector<MeshVertex> a = {vertex_at(10, 1, 0.5f)};
    std::vector<MeshVertex> b = {vertex_at(20, 0, 0.25f)};
    std::vector<MeshVertex> working = {vertex_at(0, 0, 0)};
    working[0].tx = 3;
    working[0].colour = 7;

    for (int draw = 0; draw < 3; ++draw) blend_vertices(working.data(), a.data(), b.data(), 1, 0.6f, 0.125f, -0.25f);
    EXPECT_FLOAT_EQ(working[0].x, 20 + (10 - 20) * 0.6f);
    EXPECT_FLOAT_EQ(working[0].y, 40 + (20 - 40) * 0.6f);
    EXPECT_FLOAT_EQ(working[0].nx, 0.6f);
    // Three draws with the same offset leave it added once, to frame a's coordinates.
    EXPECT_FLOAT_EQ(working[0].u, 0.625f);
    EXPECT_FLOAT_EQ(working[0].v, 0.25f);
    // Fields that are not blended keep what the working copy held.
    EXPECT_EQ(working[0].tx, 3);
    EXPECT_EQ(working[0].colour, 7u);

    copy_vertices(working.data(), a.data(), 1, 0.125f, 0);
    EXPECT_EQ(working[0].colour, 0x123456u);
    EXPECT_EQ(working[0].tx, 9);
    EXPECT_FLOAT_EQ(working[0].u, 0.625f);
}

}  // namespace
