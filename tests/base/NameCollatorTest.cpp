#include "base/NameCollator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

TEST(NameCollator, IgnoresCaseUnderARealLocaleAndUnderC) {
    for (const char* locale : {"en_US", "de_DE", "C", "POSIX"}) {
        NameCollator c(locale);
        EXPECT_EQ(c.compare("C4 n-Paraffins", "C4 N-PARAFFINS"), 0) << locale;
        EXPECT_EQ(c.compare("Butane", "BUTANE"), 0) << locale;
        EXPECT_EQ(c.sortKey("Butane"), c.sortKey("bUTANE")) << locale;
        EXPECT_NE(c.compare("C<=5_TOTAL", "C>=6_TOTAL"), 0) << locale;
        EXPECT_NE(c.compare("C4_TOTAL", "C4"), 0) << locale;
        EXPECT_NE(c.compare("Benzène", "BENZENE"), 0) << locale; // accents count
    }
}

// Long names take other buffers than short ones; they must order and match the same way.
TEST(NameCollator, LongNamesOrderAndMatchLikeShortOnes) {
    NameCollator c("en_US");
    for (size_t length : {size_t{127}, size_t{128}, size_t{129}, size_t{300}, size_t{5000}}) {
        SCOPED_TRACE(length);
        std::string lower(length, 'b');
        std::string upper(length, 'B');
        std::string later = lower;
        later.back() = 'c';
        EXPECT_EQ(c.compare(lower, upper), 0);
        EXPECT_EQ(c.sortKey(lower), c.sortKey(upper));
        EXPECT_LT(c.compare(upper, later), 0);
        EXPECT_LT(c.sortKey(upper), c.sortKey(later));
        // Equal but for an accent at the very start: the accent still counts, after the letters.
        EXPECT_GT(c.compare("\xE9" + upper, "E" + lower), 0);
        EXPECT_GT(c.sortKey("\xE9" + upper), c.sortKey("E" + lower));
        EXPECT_LT(c.sortKey("\xE9" + upper), c.sortKey("E" + later));
    }
}

TEST(NameCollator, EnvironmentCAndPosixMapToRoot) {
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(NameCollator::localeFromEnvironment(), "root");
    setenv("LC_ALL", "POSIX", 1);
    EXPECT_EQ(NameCollator::localeFromEnvironment(), "root");
    setenv("LC_ALL", "de_DE.UTF-8@euro", 1);
    EXPECT_EQ(NameCollator::localeFromEnvironment(), "de_DE");
    setenv("LC_ALL", "en_US.UTF-8", 1);
}

TEST(NameCollator, OrdersAMixedListLikeADictionary) {
    NameCollator c("en_US");
    std::vector<std::string> names = {"toluene", "C10", "%OXYGEN", "Benzene", "c4 n-Paraffins", "BUTANE", "C<=5_TOTAL"};
    std::sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return c.compare(a, b) < 0; });
    std::vector<std::string> keys = names;
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) { return c.sortKey(a) < c.sortKey(b); });
    EXPECT_EQ(keys, names); // sort keys order exactly like Compare
    auto pos = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(pos("Benzene"), pos("BUTANE"));
    EXPECT_LT(pos("BUTANE"), pos("c4 n-Paraffins"));
    EXPECT_LT(pos("C10"), pos("c4 n-Paraffins"));
    EXPECT_LT(pos("c4 n-Paraffins"), pos("toluene"));
}

} // namespace
