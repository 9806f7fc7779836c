/*
 * Tests for the sample model's no-value marker and its component list. NoValue must have one fixed
 * bit pattern, and IsNoValue must match only that exact value. Add keeps the names in sorted
 * order, refuses a name that differs only in letter case and lets the first spelling win. A copied
 * list must keep its own sorted view after the original is gone.
 */
#include "report/SampleModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(SampleModel, NoValueIsExactAndStatesDiffer) {
    double v = NoValue;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    EXPECT_EQ(bits, 0xC12E847E00000000ull);
    EXPECT_TRUE(IsNoValue(TVolumeAndWeight::Absent().Weight));
    EXPECT_FALSE(IsNoValue(TVolumeAndWeight::Zero().Weight));
    // The check is exact: a value offset from the marker by only 1e-9 must not count as absent.
    EXPECT_FALSE(IsNoValue(NoValue + 1e-9));
}

TEST(SampleModel, ComponentsStaySortedAndTheFirstNameWins) {
    TComponents c;
    EXPECT_TRUE(c.Add("TOLUENE", {1, 2}));
    EXPECT_TRUE(c.Add("C4 n-Paraffins", {3, 4}));
    EXPECT_TRUE(c.Add("BENZENE", {5, 6}));
    // This name differs from "C4 n-Paraffins" only in letter case, so Add returns false and the
    // stored name keeps its first spelling.
    EXPECT_FALSE(c.Add("C4 N-PARAFFINS", {7, 8}));
    EXPECT_TRUE(c.Add("C<=5_TOTAL", TVolumeAndWeight::Zero()));
    ASSERT_EQ(c.Count(), 4u);
    EXPECT_EQ(c.Name(0), "BENZENE");
    EXPECT_EQ(c.Name(3), "TOLUENE");
    // The lookup ignores letter case and returns -1 when the name is not in the list, as the
    // XYLENE check below shows.
    long i = c.IndexOf("c4 n-paraffins");
    ASSERT_GE(i, 0);
    EXPECT_EQ(c.Name(static_cast<size_t>(i)), "C4 n-Paraffins");
    EXPECT_EQ(c.Value(static_cast<size_t>(i)).Volume, 3);
    EXPECT_EQ(c.IndexOf("XYLENE"), -1);
}

TEST(SampleModel, CopiedComponentsKeepTheirOwnOrder) {
    auto copy = std::make_unique<TComponents>();
    {
        TComponents original;
        original.Add("TOLUENE", {1, 2});
        original.Add("BENZENE", {3, 4});
        EXPECT_EQ(original.Name(0), "BENZENE"); // builds the sorted view before the copy
        *copy = original;
        TComponents constructed(original);
        EXPECT_EQ(constructed.Name(1), "TOLUENE");
    }
    // The original has been destroyed at the end of the block, so these reads only work if the
    // copy holds its own names, values and order.
    ASSERT_EQ(copy->Count(), 2u);
    EXPECT_EQ(copy->Name(0), "BENZENE");
    EXPECT_EQ(copy->Value(1).Weight, 2);
}

} // namespace
