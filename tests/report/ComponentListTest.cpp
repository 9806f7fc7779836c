#include "report/Sample.h"

#include "base/NameCollator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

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

// Names that tie on long stretches of their keys, end where the builder's sort takes its next bytes,
// differ only in case or accent, are prefixes of each other, or repeat, in a shuffled order.
std::vector<std::string> awkwardNames() {
    std::vector<std::string> names = {"",        " ",       "A",        "a",          "AB",         "A B",
                                      "AB ",     "C4",      "C4_TOTAL", "C<=5_TOTAL", "C>=6_TOTAL", "%OXYGEN",
                                      "%oxygen", "TOLUENE", "toluene",  "TOLU\xC8NE", "tolu\xE8ne", "BENZENE"};
    for (size_t length = 5; length <= 50; ++length) {
        std::string base(length, 'Q');
        names.push_back(base);
        names.push_back(base + "q");
        names.push_back(base + "\xC9");
        names.push_back(base.substr(1) + "R");
    }
    for (int i = 0; i < 300; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, i % 3 == 0 ? "c%d component %07d" : "C%d COMPONENT %07d", i % 14 + 1, i % 250);
        names.push_back(name);
    }
    std::mt19937 random(15);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

TEST(ComponentList, BuilderGivesWhatInsertingOneByOneGives) {
    std::vector<std::string> names = awkwardNames();
    ComponentList inserted;
    ComponentList::Builder builder;
    for (size_t i = 0; i < names.size(); ++i) {
        VolumeAndWeight value{static_cast<double>(i), 0.0};
        inserted.add(names[i], value);
        builder.add(names[i], value);
    }
    ComponentList built = builder.build();
    ASSERT_EQ(built.count(), inserted.count());
    EXPECT_LT(built.count(), names.size()); // there were duplicates to drop
    for (size_t i = 0; i < built.count(); ++i) {
        SCOPED_TRACE(inserted.name(i));
        EXPECT_EQ(built.name(i), inserted.name(i));
        EXPECT_EQ(built.value(i).volume, inserted.value(i).volume); // the first added stayed
        EXPECT_EQ(built.sortKey(i), inserted.sortKey(i));
        EXPECT_EQ(built.indexOf(names[static_cast<size_t>(built.value(i).volume)]), static_cast<long>(i));
    }
    EXPECT_EQ(builder.build().count(), 0u);
}

// A list this long has its keys made from the collator's table of plain characters: the order must
// still be ICU's, the keys ICU's own, and names that differ only in case still one entry.
TEST(ComponentList, ALargeListIsInIcuOrderWithIcuKeys) {
    const auto& collator = NameCollator::instance();
    NameCollator icuOnly(NameCollator::localeFromEnvironment());
    ComponentList::Builder builder;
    builder.reserve(30000, 30000 * 24);
    std::mt19937 random(15);
    const char* spellings[] = {"C%d COMPONENT %05d",     "c%d component %05d", "C%d KOMPONENTE %05d",
                               "C%d \xC9L\xC9MENT %05d", "C%d-%05d, (ISO)",    "C%d CH/LL %05d"};
    for (int i = 0; i < 30000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, spellings[random() % 6], static_cast<int>(random() % 14 + 1),
                      static_cast<int>(random() % 20000));
        builder.add(name, {static_cast<double>(i), 0.0});
    }
    ComponentList built = builder.build();
    EXPECT_TRUE(collator.hasPlainKeyTable());
    ASSERT_GT(built.count(), 1000u);
    for (size_t i = 0; i < built.count(); ++i) {
        ASSERT_EQ(built.sortKey(i), icuOnly.sortKey(built.name(i))) << built.name(i);
        if (i > 0) {
            ASSERT_LT(icuOnly.compare(built.name(i - 1), built.name(i)), 0) << built.name(i);
        }
    }
}

// Many names, some given more than once or in another letter case, with accents and the euro sign, sharing
// long beginnings that reach past the bytes one round of the sort takes, a few too long for the collator's
// table; values number them in the order of adding.
std::vector<std::string> manyAwkwardNames() {
    std::vector<std::string> names = awkwardNames();
    std::mt19937 random(27);
    const char* spellings[] = {"C%d COMPONENT %05d",
                               "c%d component %05d",
                               "C%d \xC9L\xC9MENT %05d",
                               "c%d \xE9l\xE9ment %05d",
                               "\x80 %d-%05d",
                               "C%d %05d QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ",
                               "%d%05d",
                               "C%d TOLU\xC8NE %05d"};
    while (names.size() < 40000) {
        char name[96];
        std::snprintf(name, sizeof name, spellings[random() % std::size(spellings)],
                      static_cast<int>(random() % 14 + 1), static_cast<int>(random() % 6000));
        std::string text = name;
        if (random() % 500 == 0) {
            text.insert(0, 300, 'W');
        } else if (random() % 50 == 0) {
            text.insert(0, std::string(24 + random() % 20, 'P'));
        }
        names.push_back(text);
    }
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

// On one thread or two, the list is the same: ICU's order and keys, the first of equal names with its value.
TEST(ComponentList, BuildingOnOneOrTwoThreadsGivesTheSameList) {
    const std::vector<std::string> names = manyAwkwardNames();
    // What the list should be, worked out the slow way: ICU's keys, sorted stably, the first of each key kept.
    NameCollator icuOnly(NameCollator::localeFromEnvironment());
    std::vector<std::pair<std::string, size_t>> expected;
    for (size_t i = 0; i < names.size(); ++i) {
        expected.emplace_back(icuOnly.sortKey(names[i]), i);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    expected.erase(
        std::unique(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        expected.end());
    ASSERT_LT(expected.size(), names.size() - 1000); // many duplicates were dropped

    for (size_t twoThreadsFrom : {size_t{0}, names.size(), SIZE_MAX}) {
        SCOPED_TRACE(twoThreadsFrom);
        ComponentList::Builder builder;
        builder.shareWorkFrom(twoThreadsFrom);
        builder.reserve(names.size(), names.size() * 24);
        for (size_t i = 0; i < names.size(); ++i) {
            builder.add(names[i], {static_cast<double>(i), -static_cast<double>(i)});
        }
        const ComponentList built = builder.build();
        ASSERT_EQ(built.count(), expected.size());
        for (size_t i = 0; i < built.count(); ++i) {
            ASSERT_EQ(built.sortKey(i), expected[i].first) << i;
            ASSERT_EQ(built.name(i), names[expected[i].second]) << i;
            ASSERT_EQ(built.value(i).volume, static_cast<double>(expected[i].second)) << i;
            ASSERT_EQ(built.value(i).weight, -static_cast<double>(expected[i].second)) << i;
        }
    }
}

TEST(ComponentList, ALongNameGivenTwiceStaysOnceWithItsFirstValue) {
    std::string name(200000, 'X');
    ComponentList::Builder builder;
    builder.add(name, {1, 1});
    builder.add("Y", {2, 2});
    name[0] = 'x';
    builder.add(name, {3, 3});
    ComponentList built = builder.build();
    ASSERT_EQ(built.count(), 2u);
    EXPECT_EQ(built.name(0)[0], 'X');
    EXPECT_EQ(built.value(0).volume, 1);
    EXPECT_EQ(built.name(1), "Y");
}

} // namespace
