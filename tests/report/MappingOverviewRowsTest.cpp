#include "report/MappingOverviewRows.h"

#include "mapping/MappingList.h"
#include "report/ComponentList.h"

#include <gtest/gtest.h>

namespace {

TEST(MappingOverviewRows, EveryLineOfBothFilesMarkedPresentAndInEffect) {
    const MappingList fieldMap = MappingList::fromBytes("butane\tB1\r\nNAME=XY\r\nBUTANE\tB2\r\nHEXANE\tHX\r\n\r\n");
    const MappingList fieldMap2 = MappingList::fromBytes("Butane\tB\tx\r\n");
    ComponentList components;
    components.add("BUTANE", VolumeAndWeight::zero());
    components.add("PROPANE", VolumeAndWeight::zero());

    struct Expected {
        int list;
        size_t index;
        const char* component;
        const char* target;
        bool hasTab;
        bool present;
        bool inEffect;
    };
    const Expected expected[] = {
        {0, 0, "butane", "B1", true, true, true},   // lower case matches the report's BUTANE
        {0, 1, "NAME=XY", "", false, false, false}, // no TAB: never matched
        {0, 2, "BUTANE", "B2", true, true, false},  // a second line of the name is not the one in effect
        {0, 3, "HEXANE", "HX", true, false, true},  // not in this report
        {0, 4, "", "", false, false, false},        // an empty line is kept too
        {1, 0, "Butane", "B\tx", true, true, true}, // the target is all after the first TAB
    };
    const auto rows = buildMappingOverviewRows(fieldMap, fieldMap2, &components);
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(rows[i].list, e.list) << i;
        EXPECT_EQ(rows[i].index, e.index) << i;
        EXPECT_EQ(rows[i].component, e.component) << i;
        EXPECT_EQ(rows[i].target, e.target) << i;
        EXPECT_EQ(rows[i].hasTab, e.hasTab) << i;
        EXPECT_EQ(rows[i].present, e.present) << i;
        EXPECT_EQ(rows[i].inEffect, e.inEffect) << i;
    }

    const auto noReport = buildMappingOverviewRows(fieldMap, fieldMap2, nullptr);
    for (const auto& row : noReport) {
        EXPECT_FALSE(row.present);
    }

    EXPECT_TRUE(mappingOverviewRowMatches(rows[0], ""));
    EXPECT_TRUE(mappingOverviewRowMatches(rows[0], "UTA"));
    EXPECT_TRUE(mappingOverviewRowMatches(rows[3], "hx"));
    EXPECT_FALSE(mappingOverviewRowMatches(rows[3], "but"));
    MappingOverviewRow accented;
    accented.component = "\xC4THAN"; // ÄTHAN in the code page
    EXPECT_TRUE(mappingOverviewRowMatches(accented, "\xE4th"));
}

} // namespace
