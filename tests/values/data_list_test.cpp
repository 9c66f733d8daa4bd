// The data list: each read converts its item to the reader's type; restore rewinds.
#include "values/data_commands.h"

#include <gtest/gtest.h>

TEST(DataList, ReadsConvertEachItemAndRestoreRewinds)
{
    const DataItem items[] = {{1e10, nullptr}, {-2.75, nullptr}, {0, " 3.5e1x"}, {0, "-42.9"}, {60.5, nullptr}};
    DataList list = {items, 5, 3};
    restore_data(list);
    EXPECT_EQ(list.position, 0);
    EXPECT_STREQ(read_data_text().c_str(), "1.e+010");
    EXPECT_EQ(read_data_integer(), -2);
    EXPECT_EQ(read_data_double(), 35);
    EXPECT_EQ(read_data_integer(), -42);
    EXPECT_EQ(read_data_double(), 60.5);
    EXPECT_EQ(list.position, 5);

    restore_data(list);
    EXPECT_EQ(read_data_double(), 1e10);
    EXPECT_STREQ(read_data_text().c_str(), "-2.75");
    EXPECT_STREQ(read_data_text().c_str(), " 3.5e1x");

    const DataItem other_items[] = {{0, "other"}};
    DataList other = {other_items, 1, 0};
    restore_data(other);
    EXPECT_STREQ(read_data_text().c_str(), "other");
    EXPECT_EQ(list.position, 3);  // the first list keeps its own position
}
