/*
 * Tests for the rows of the value table. ValueTableRows takes a shared component list and the two
 * mapping lists, and gives one row per component in name order. Each row has four formatted cells,
 * and its name cell is marked when either mapping list gives the name a non-empty value. An absent
 * value shows as an empty cell, and a row named exactly "%OXYGEN" has its value moved to the
 * fourth cell. Number formatting must give the same text under a decimal-comma locale.
 */
#include "report/ValueTableRows.h"

#include "mapping/MappingList.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// name | weight | volume | other, then "*" for a marked name cell.
std::vector<std::string> render(const ValueTableRows& rows) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < rows.count(); ++i) {
        const ValueTableRow row = rows.row(i);
        lines.push_back(row.cells[0] + "|" + row.cells[1] + "|" + row.cells[2] + "|" + row.cells[3] +
                        (row.marked ? "*" : ""));
    }
    return lines;
}

// Wraps the list in a shared pointer to a const list, the form the constructor is given here. The
// list is taken by value, so each call moves its own copy in and the caller's list stays intact.
ValueTableRows buildValueTableRows(ComponentList components, const MappingList& fieldMap,
                                   const MappingList& fieldMap2) {
    return ValueTableRows(std::make_shared<const ComponentList>(std::move(components)), fieldMap, fieldMap2);
}

TEST(ValueTableRows, RowsShowValuesOxygenAndMappedNames) {
    ComponentList components;
    components.add("C<=5_TOTAL", VolumeAndWeight::zero());
    components.add("C>=6_TOTAL", VolumeAndWeight::zero());
    components.add("%OXYGEN", {NoValue, 0.8});
    components.add("%OXYGEN (WT%)", {NoValue, 1.1});
    components.add("BENZENE", {0.6, 0.8512});
    components.add("TOLUENE", {-0.25, 12345.678});
    components.add("TOTAL AROMATICS", {NoValue, 45.2});
    components.add("XYLENE", {2, 1});
    components.add("HUGE", {std::numeric_limits<double>::infinity(), 1e36});
    // Marking cases: "benzene" matches BENZENE despite its case, and XYLENE has an empty value on
    // both lists, so it stays unmarked. HUGE=HG has no TAB, so it maps nothing. TOLUENE is marked
    // through the second list alone.
    MappingList fieldMap = MappingList::fromBytes("benzene\tBZ\r\nXYLENE\t\r\nHUGE=HG\r\n%OXYGEN\tOX\r\n");
    MappingList fieldMap2 = MappingList::fromBytes("TOLUENE\tT2\r\nXYLENE\t\r\n");

    // The second value of each pair shows in the second cell and the first value in the third. For
    // example, BENZENE {0.6, 0.8512} gives "0.8512|0.6000". HUGE shows its 1e36 in exponent form
    // and its infinity as INF.
    EXPECT_EQ(render(buildValueTableRows(components, fieldMap, fieldMap2)), (std::vector<std::string>{
                                                                                "%OXYGEN|||0.8000*",
                                                                                "%OXYGEN (WT%)|1.1000||",
                                                                                "BENZENE|0.8512|0.6000|*",
                                                                                "C<=5_TOTAL|0.0000|0.0000|",
                                                                                "C>=6_TOTAL|0.0000|0.0000|",
                                                                                "HUGE|1.0000E+36|INF|",
                                                                                "TOLUENE|12345.6780|-0.2500|*",
                                                                                "TOTAL AROMATICS|45.2000||",
                                                                                "XYLENE|1.0000|2.0000|",
                                                                            }));
}

// A row is marked exactly when value(name) is not empty on either list: the first entry of a name decides, whatever
// later lines of that name say, and names match as the lists match them.
TEST(ValueTableRows, MarksFollowTheFirstEntryOfEachName) {
    // Short lists next to a long report take their keys another way than long ones: both must agree.
    for (int padding : {0, 500}) {
        SCOPED_TRACE(padding);
        ComponentList components;
        for (const char* name :
             {"BENZENE", "TOLUENE", "XYLENE", "CUMENE", "JOS\xc9", "N-PENTANE", "DECANE", "%OXYGEN"}) {
            components.add(name, VolumeAndWeight::zero());
        }
        for (int i = 0; i < padding; ++i) {
            components.add("ZZ " + std::to_string(i), VolumeAndWeight::zero());
        }
        // In each pair the first entry decides. "xylene" with an empty value comes before
        // "XYLENE\tXY", so XYLENE stays unmarked. "benzene\tBZ" comes before an empty BENZENE, so
        // BENZENE is marked. "jos\xe9" matches "JOS\xc9", so case folding covers accented letters.
        // PENTANE does not match N-PENTANE, and DECANE=DE has no TAB.
        const std::string fields = "xylene\t\r\nXYLENE\tXY\r\nbenzene\tBZ\r\nBENZENE\t\r\njos\xe9\tJO\r\n"
                                   "DECANE=DE\r\nPENTANE\tPE\r\n";
        // The value after the TAB for "cumene" is a single blank, which is not empty, so CUMENE is
        // marked. TOLUENE has an empty value, so it is not marked.
        const std::string fields2 = "cumene\t \r\nTOLUENE\t\r\n%oxygen\tOX\r\n";
        const ValueTableRows rows =
            buildValueTableRows(components, MappingList::fromBytes(fields), MappingList::fromBytes(fields2));
        // Lists of their own, which work out every key themselves.
        const MappingList fieldMap = MappingList::fromBytes(fields);
        const MappingList fieldMap2 = MappingList::fromBytes(fields2);
        std::vector<std::string> marked;
        for (size_t i = 0; i < rows.count(); ++i) {
            const std::string name = rows.text(i, 0);
            EXPECT_EQ(rows.marked(i), !fieldMap.value(name).empty() || !fieldMap2.value(name).empty()) << name;
            if (rows.marked(i)) {
                marked.push_back(name);
            }
        }
        EXPECT_EQ(marked, (std::vector<std::string>{"%OXYGEN", "BENZENE", "CUMENE", "JOS\xc9"}));
    }
}

TEST(ValueTableRows, OxygenRuleIsCaseSensitiveAndAbsentOxygenIsEmpty) {
    ComponentList lower;
    // Only the exact upper-case "%OXYGEN" moves its value to the fourth cell, so "%oxygen" keeps
    // its value in the second cell.
    lower.add("%oxygen", {NoValue, 0.5});
    ComponentList absent;
    absent.add("%OXYGEN", VolumeAndWeight::absent());
    MappingList none;
    EXPECT_EQ(render(buildValueTableRows(lower, none, none)), std::vector<std::string>{"%oxygen|0.5000||"});
    EXPECT_EQ(render(buildValueTableRows(absent, none, none)), std::vector<std::string>{"%OXYGEN|||"});
    // An empty component list and a default-constructed table both give zero rows.
    EXPECT_EQ(buildValueTableRows(ComponentList(), none, none).count(), 0u);
    EXPECT_EQ(ValueTableRows().count(), 0u);
}

TEST(ValueTableRows, FormatsFourDecimalsWithAPointInEveryLocale) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    // Values below 1e36 in magnitude are written in full with four decimals, as the 9.99e35 case
    // shows. From 1e36 upwards, exponent form is used. Negative zero loses its sign, but -0.00004
    // keeps its minus after rounding to -0.0000.
    const Case cases[] = {
        {1.5, "1.5000"},
        {-0.25, "-0.2500"},
        {0.0, "0.0000"},
        {-0.0, "0.0000"},
        {12345.678, "12345.6780"},
        {0.00005 + 1e-12, "0.0001"},
        {-0.00004, "-0.0000"},
        {1234567.0, "1234567.0000"},
        {9.99e35, "998999999999999954276567040607125504.0000"},
        {1e36, "1.0000E+36"},
        {-2.5e300, "-2.5000E+300"},
        {inf, "INF"},
        {-inf, "-INF"},
        {std::nan(""), "NAN"},
        // Exact ties (odd multiples of 1/32) go to the even neighbour, as the transfer records round; a
        // decimal that only looks like a tie is rounded by the double it is stored as.
        {0.03125, "0.0312"},
        {0.09375, "0.0938"},
        {-1.03125, "-1.0312"},
        {2.21875, "2.2188"},
        {0.00015, "0.0001"},
        {0.00025, "0.0003"},
    };
    auto expectTexts = [&] {
        for (const auto& c : cases) {
            EXPECT_EQ(formatTableValue(c.value), c.text) << c.text;
        }
    };
    expectTexts();
    // A locale with a decimal comma must not change the texts.
    CommaLocale commaLocale;
    // The first pass has already run, so a missing comma locale only skips the second pass.
    if (!commaLocale.active()) {
        GTEST_SKIP() << CommaLocale::UnavailableMessage;
    }
    expectTexts();
}

} // namespace
