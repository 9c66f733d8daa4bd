// The random generator: repeatable sequences, bounds, and no advance for empty ranges.
#include "values/math_commands.h"
#include "values/random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<int32_t> draw(int32_t seed, int count, int32_t bound)
{
    seed_random(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(random_integer(bound));
    return values;
}
}  // namespace

TEST(Random, SameSeedSameSequenceDifferentSeedDifferentSequence)
{
    EXPECT_EQ(draw(1234, 50, 1000000), draw(1234, 50, 1000000));
    EXPECT_NE(draw(1234, 50, 1000000), draw(1235, 50, 1000000));
    EXPECT_NE(draw(0, 50, 1000000), draw(-1, 50, 1000000));
    EXPECT_EQ(random_state.count, 256u);
}

TEST(Random, ResultsCoverZeroToTheBoundInclusive)
{
    seed_random(7);
    int seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        int32_t value = random_integer(6);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 6);
        ++seen[value];
    }
    for (int count : seen) EXPECT_GT(count, 150);  // about 285 each
}

TEST(Random, EmptyRangesGiveZeroWithoutAdvancing)
{
    seed_random(99);
    int32_t first = random_integer(1000000);
    seed_random(99);
    EXPECT_EQ(random_integer(0), 0);
    EXPECT_EQ(random_integer(-5), 0);
    EXPECT_EQ(random_integer(1000000), first);
}

TEST(Random, LargestBoundDoesNotOverflow)
{
    seed_random(3);
    for (int i = 0; i < 100; ++i) EXPECT_GE(random_integer(2147483647), 0);
}

// Numbers beyond 32 bits saturate as every integer argument does: a seed of 1e10 is the largest
// seed, a bound of 1e10 the largest bound.
TEST(Random, NumbersPastTheIntegerRangeSaturate)
{
    seed_random(1e10);
    std::vector<int32_t> from_huge_seed;
    for (int i = 0; i < 20; ++i) from_huge_seed.push_back(random_integer(1000));
    EXPECT_EQ(from_huge_seed, draw(2147483647, 20, 1000));

    seed_random(5);
    int32_t largest = random_integer(2147483647);
    seed_random(5);
    EXPECT_EQ(random_integer(1e10), largest);
    EXPECT_EQ(random_integer(std::nan("")), 0);
}
