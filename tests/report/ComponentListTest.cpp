#include "report/Sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(ComponentList, NoValueIsExactAndStatesDiffer) {
    // The number -999999 itself marks an absent value, compared exactly: its nearest neighbours are values.
    EXPECT_TRUE(isNoValue(-999999.0));
    EXPECT_TRUE(isNoValue(VolumeAndWeight::absent().weight));
    EXPECT_TRUE(isNoValue(VolumeAndWeight::absent().volume));
    EXPECT_FALSE(isNoValue(VolumeAndWeight::zero().weight));
    EXPECT_FALSE(isNoValue(NoValue + 1e-9));
    EXPECT_FALSE(isNoValue(std::nextafter(-999999.0, 0.0)));
    EXPECT_FALSE(isNoValue(std::nextafter(-999999.0, -1e9)));
}

TEST(ComponentList, ComponentsStaySortedAndTheFirstNameWins) {
    ComponentList c;
    EXPECT_TRUE(c.add("TOLUENE", {1, 2}));
    EXPECT_TRUE(c.add("C4 n-Paraffins", {3, 4}));
    EXPECT_TRUE(c.add("BENZENE", {5, 6}));
    EXPECT_FALSE(c.add("C4 N-PARAFFINS", {7, 8}));
    EXPECT_TRUE(c.add("C<=5_TOTAL", VolumeAndWeight::zero()));
    ASSERT_EQ(c.count(), 4u);
    EXPECT_EQ(c.name(0), "BENZENE");
    EXPECT_EQ(c.name(3), "TOLUENE");
    long i = c.indexOf("c4 n-paraffins");
    ASSERT_GE(i, 0);
    EXPECT_EQ(c.name(static_cast<size_t>(i)), "C4 n-Paraffins");
    EXPECT_EQ(c.value(static_cast<size_t>(i)).volume, 3);
    EXPECT_EQ(c.indexOf("XYLENE"), -1);
}

TEST(ComponentList, CopiedComponentsKeepTheirOwnOrder) {
    auto copy = std::make_unique<ComponentList>();
    {
        ComponentList original;
        original.add("TOLUENE", {1, 2});
        original.add("BENZENE", {3, 4});
        EXPECT_EQ(original.name(0), "BENZENE"); // builds the sorted view before the copy
        *copy = original;
        ComponentList constructed(original);
        EXPECT_EQ(constructed.name(1), "TOLUENE");
    }
    ASSERT_EQ(copy->count(), 2u);
    EXPECT_EQ(copy->name(0), "BENZENE");
    EXPECT_EQ(copy->value(1).weight, 2);
}

} // namespace
