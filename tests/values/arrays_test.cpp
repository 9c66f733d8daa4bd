// Arrays: shapes, capacity steps, redimension, copies and appends. The paths that end the program
// are in values_fatal_test.cpp.
#include "values/arrays.h"

#include <gtest/gtest.h>

namespace {

// Fills the elements with 1..count in storage order, so each value minus 1 is the linear offset
// its index maps to.
template <typename T> void number_in_order(Array<T>& array)
{
    for (int32_t i = 0; i < array.count(); ++i) array.data()[i] = static_cast<T>(i + 1);
}

// A StringValue member makes Record a non-trivial element, so clearing and copying go beyond plain
// bytes.
struct Record {
    int32_t id;
    double weight;
    StringValue name;
};

}  // namespace

TEST(Arrays, CapacityStepsAndSmallStorage)
{
    // Capacity is the smallest multiple of 8 above the size: 8 gives 16 and 100 gives 104. Doubles
    // stay in small storage up to a capacity of 16, integers only up to 8, and text arrays never.
    struct Case {
        int32_t size;
        int32_t capacity;
        bool small_double;
        bool small_integer;
    } cases[] = {
        {0, 8, true, true},   {1, 8, true, true},    {7, 8, true, true},    {8, 16, true, false},
        {15, 16, true, false}, {16, 24, false, false}, {100, 104, false, false},
    };
    for (const Case& c : cases) {
        DoubleArray doubles;
        IntegerArray integers;
        TextArray texts;
        doubles.dimension(c.size);
        integers.dimension(c.size);
        texts.dimension(c.size);
        EXPECT_EQ(doubles.capacity(), c.capacity) << c.size;
        EXPECT_EQ(integers.capacity(), c.capacity) << c.size;
        EXPECT_EQ(texts.capacity(), c.capacity) << c.size;
        EXPECT_EQ(doubles.uses_small_storage(), c.small_double) << c.size;
        EXPECT_EQ(integers.uses_small_storage(), c.small_integer) << c.size;
        EXPECT_FALSE(texts.uses_small_storage());
        EXPECT_EQ(doubles.dimensions(), c.size > 0 ? 1 : 0);
    }
}

TEST(Arrays, DimensionReusesAFittingAreaAndClearsIt)
{
    DoubleArray array;
    array.dimension(5);
    number_in_order(array);
    // Shrinking within the area keeps capacity 8 and zeroes all 8 elements, not just the 3 in use.
    array.dimension(3);
    EXPECT_EQ(array.capacity(), 8);
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(array.data()[i], 0) << i;

    array.dimension(40);
    double* area = array.data();
    number_in_order(array);
    // 20 * 2 = 40 elements fit the 48-element area made for 40, so the same area is reused and
    // every element of it is cleared.
    array.dimension(20, 2);
    EXPECT_EQ(array.data(), area);
    EXPECT_EQ(array.capacity(), 48);
    for (int32_t i = 0; i < 48; ++i) EXPECT_EQ(array.data()[i], 0) << i;
}

TEST(Arrays, LayoutRunsTheFirstIndexFastestAndNegativeFirstIndexCountsFromTheEnd)
{
    IntegerArray array;
    // With sizes 3, 4, 2, 2, the offset is a + 3b + 12c + 24d. For example, (1, 2, 1, 1) is offset
    // 43, which holds 44.
    array.dimension(3, 4, 2, 2);
    EXPECT_EQ(array.dimensions(), 4);
    EXPECT_EQ(array.count(), 48);
    number_in_order(array);
    EXPECT_EQ(array(2, 0, 0, 0), 3);
    EXPECT_EQ(array(0, 1, 0, 0), 4);
    EXPECT_EQ(array(0, 0, 1, 0), 13);
    EXPECT_EQ(array(1, 2, 1, 1), 1 + 1 + 2 * 3 + 12 + 24);
    // A negative first index counts back from the first size: -1 becomes 2 and -3 becomes 0.
    EXPECT_EQ(&array(-1, 3, 1, 1), &array(2, 3, 1, 1));
    EXPECT_EQ(&array(-3), &array(0));

    IntegerArray three;
    three.dimension(3);
    number_in_order(three);
    EXPECT_EQ(three(-1), 3);
    EXPECT_EQ(&three(-1), &three(2));
}

TEST(Arrays, SizesReportAsGivenAndAHoleInTheSizesKeepsElementsApart)
{
    DoubleArray array;
    // A zero size reports as 0 but acts as 1 in the layout. The count is 5 * 3 = 15, and (4, 0, 2)
    // lies at 4 + 5 * 0 + 5 * 2 = 14.
    array.dimension(5, 0, 3);
    EXPECT_EQ(array.dimensions(), 3);
    EXPECT_EQ(array.size(0), 5);
    EXPECT_EQ(array.size(1), 0);
    EXPECT_EQ(array.size(2), 3);
    // Asking for a dimension past the last, or for a negative one, gives 0.
    EXPECT_EQ(array.size(3), 0);
    EXPECT_EQ(array.size(4), 0);
    EXPECT_EQ(array.size(-1), 0);
    EXPECT_EQ(array.count(), 15);
    EXPECT_NE(&array(1, 0, 0), &array(1, 0, 2));
    EXPECT_EQ(&array(4, 0, 2) - array.data(), 14);

    array.dimension(4, -2);  // a negative further size is a dimension not in use
    EXPECT_EQ(array.dimensions(), 1);
    EXPECT_EQ(array.size(1), 0);
}

TEST(Arrays, RedimensionKeepsTheCommonElements)
{
    DoubleArray array;
    array.dimension(2, 2);
    array(0, 0) = 1;
    array(1, 0) = 2;
    array(0, 1) = 3;
    array(1, 1) = 4;
    // Only the elements whose indices fit both 2x2 and 3x1 keep their values. (2, 0) is new and
    // zero, and the second column is dropped.
    array.redimension(3, 1);
    EXPECT_EQ(array.dimensions(), 2);
    EXPECT_EQ(array(0, 0), 1);
    EXPECT_EQ(array(1, 0), 2);
    EXPECT_EQ(array(2, 0), 0);

    IntegerArray cube;
    cube.dimension(2, 3, 2, 2);
    for (int32_t d = 0; d < 2; ++d)
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t b = 0; b < 3; ++b)
                for (int32_t a = 0; a < 2; ++a) cube(a, b, c, d) = 1000 * d + 100 * c + 10 * b + a + 1;
    // Going from 4 to 3 dimensions keeps only the elements with d = 0. In the expected values, a =
    // 2 falls outside the old size and reads 0.
    cube.redimension(3, 2, 2);
    EXPECT_EQ(cube.dimensions(), 3);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t b = 0; b < 2; ++b)
            for (int32_t a = 0; a < 3; ++a)
                EXPECT_EQ(cube(a, b, c), a < 2 ? 100 * c + 10 * b + a + 1 : 0) << a << b << c;

    IntegerArray flat;
    flat.dimension(3);
    number_in_order(flat);
    flat.redimension(2, 2);  // the old elements become the first row
    EXPECT_EQ(flat(0, 0), 1);
    EXPECT_EQ(flat(1, 0), 2);
    EXPECT_EQ(flat(0, 1), 0);
}

TEST(Arrays, RedimensionBelowOneEmptiesButKeepsTheArea)
{
    TextArray texts;
    texts.dimension(30);
    StringValue* area = texts.data();
    // Redimensioning to 0 empties the shape but keeps the 32-element area made for 30.
    texts.redimension(0);
    EXPECT_EQ(texts.dimensions(), 0);
    EXPECT_EQ(texts.size(0), 0);
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(texts.data(), area);
    EXPECT_EQ(texts.capacity(), 32);
    texts.redimension(2);
    EXPECT_EQ(texts.size(0), 2);
    EXPECT_TRUE(texts(1).empty());
}

TEST(Arrays, SmallArraysStayInsideTheirRecordThroughMovesAndRedimension)
{
    DoubleArray array;
    array.dimension(4);
    number_in_order(array);
    // Six doubles still fit the 8-element small storage, and the move carries them inside the
    // record.
    array.redimension(6);
    EXPECT_TRUE(array.uses_small_storage());
    DoubleArray moved(std::move(array));
    EXPECT_TRUE(moved.uses_small_storage());
    EXPECT_EQ(moved(3), 4);
    EXPECT_EQ(moved(5), 0);
    EXPECT_EQ(array.dimensions(), 0);
}

TEST(Arrays, AssignCopiesShapeAndElementsIndependently)
{
    TextArray source;
    source.dimension(2, 3);
    source(1, 2) = "last";
    source(0, 0) = "first";
    TextArray target;
    target.dimension(50);
    // Assigning into a larger area still gives the source's shape. The strings are copied
    // separately, so their c_str pointers differ.
    target = source;
    EXPECT_EQ(target.dimensions(), 2);
    EXPECT_EQ(target.size(0), 2);
    EXPECT_EQ(target.size(1), 3);
    EXPECT_EQ(target(1, 2), "last");
    source(1, 2) = "changed";
    EXPECT_EQ(target(1, 2), "last");
    EXPECT_NE(target(0, 0).c_str(), source(0, 0).c_str());
    target = target;
    EXPECT_EQ(target(0, 0), "first");

    TextArray never_dimensioned;
    // Unlike redimension(0), assigning an array that was never dimensioned leaves no area at all.
    target = never_dimensioned;
    EXPECT_EQ(target.dimensions(), 0);
    EXPECT_EQ(target.data(), nullptr);
}

TEST(Arrays, FillFromListAndAppend)
{
    const double values[] = {1.5, -2, 3};
    DoubleArray array;
    array.fill_from_list(3, values);
    EXPECT_EQ(array.size(0), 3);
    EXPECT_EQ(array(2), 3);

    IntegerArray grown;
    // Appending grows the first dimension by one each time, and the capacity stays a multiple of 8
    // through the growth.
    for (int32_t i = 0; i < 1000; ++i) grown.append(i * 3);
    EXPECT_EQ(grown.size(0), 1000);
    EXPECT_EQ(grown.dimensions(), 1);
    EXPECT_GE(grown.capacity(), 1000);
    EXPECT_EQ(grown.capacity() % 8, 0);
    for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(grown(i), i * 3);

    TextArray texts;
    texts.append("a");
    for (int i = 0; i < 20; ++i) texts.append(texts(-1) + "b");  // the value is the array's own element
    EXPECT_EQ(texts.size(0), 21);
    // Element n is "a" followed by n "b"s, so element 20 has length 21.
    EXPECT_EQ(texts(20).length(), 21u);
    EXPECT_EQ(texts(3), "abbb");
}

TEST(Arrays, RecordsAreClearedCopiedAndKept)
{
    Array<Record> records;
    records.dimension(3);
    EXPECT_EQ(records(2).id, 0);
    EXPECT_EQ(records(2).weight, 0);
    EXPECT_TRUE(records(2).name.empty());
    records(1) = Record{7, 2.5, "seven"};
    // Growing to 10 keeps record 1, its string included.
    records.redimension(10);
    EXPECT_EQ(records(1).id, 7);
    EXPECT_EQ(records(1).name, "seven");
    Array<Record> copy = records;
    EXPECT_EQ(copy(1).weight, 2.5);
    EXPECT_EQ(copy.size(0), 10);
}
