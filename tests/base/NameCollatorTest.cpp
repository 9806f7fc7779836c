#include "base/NameCollator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(NameCollator, IgnoresCaseUnderARealLocaleAndUnderC) {
    for (const char* locale : {"en_US", "de_DE", "C", "POSIX"}) {
        NameCollator c(locale);
        EXPECT_EQ(c.compare("C4 n-Paraffins", "C4 N-PARAFFINS"), 0) << locale;
        EXPECT_EQ(c.compare("Butane", "BUTANE"), 0) << locale;
        EXPECT_EQ(c.sortKey("Butane"), c.sortKey("bUTANE")) << locale;
        EXPECT_NE(c.compare("C<=5_TOTAL", "C>=6_TOTAL"), 0) << locale;
        EXPECT_NE(c.compare("C4_TOTAL", "C4"), 0) << locale;
        EXPECT_NE(c.compare("Benz\xe8ne", "BENZENE"), 0) << locale;    // accents count (e grave)
        EXPECT_EQ(c.compare("Benz\xe8ne", "BENZ\xc8NE"), 0) << locale; // and their case does not
        // Bytes 0x80 to 0x9F are Windows characters, not ignorable control characters.
        EXPECT_NE(c.compare("X\x80", "X"), 0) << locale; // X€
        EXPECT_NE(c.sortKey("X\x80"), c.sortKey("X")) << locale;
        EXPECT_NE(c.compare("Y\x96", "Y"), 0) << locale;           // Y–
        EXPECT_NE(c.compare("\x8Aimon", "imon"), 0) << locale;     // Šimon
        EXPECT_EQ(c.compare("\x8Aimon", "\x9AIMON"), 0) << locale; // Š and š differ only in case
        EXPECT_EQ(c.sortKey("\x8Aimon"), c.sortKey("\x9AIMON")) << locale;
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

// With many keys announced, keys of plain names come from a table instead of ICU: they must be ICU's keys
// byte for byte, under locales with contractions ("ch", "aa", "dzs", "l" with a middle dot) too. Every
// string of one and two Latin-1 characters is compared, and random longer ones.
TEST(NameCollator, KeysFromThePlainTableAreIcusKeys) {
    std::mt19937 random(15);
    const std::string often = "ABCHLSZDaclhsz0123456789 -.,()%+<=>_/\xB7\xC4\xE9\xDF";
    for (const char* locale :
         {"en_US", "de_DE", "root", "cs", "da", "hu", "es@collation=traditional", "sv", "ja", "fr_CA", "tr"}) {
        SCOPED_TRACE(locale);
        NameCollator icu(locale);
        NameCollator table(locale);
        table.prepareForKeys(1000000);
        if (std::string(locale) != "fr_CA") {
            EXPECT_TRUE(table.hasPlainKeyTable());
        }
        std::vector<std::string> names;
        for (int a = 0; a < 256; ++a) {
            names.push_back(std::string(1, static_cast<char>(a)));
            for (int b = 0; b < 256; ++b) {
                names.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
            }
        }
        for (int i = 0; i < 3000; ++i) {
            size_t length = random() % 4 == 0 ? random() % 400 : random() % 40;
            std::string name;
            for (size_t j = 0; j < length; ++j) {
                name += random() % 3 == 0 ? static_cast<char>(random() % 256) : often[random() % often.size()];
            }
            names.push_back(name);
        }
        names.insert(names.end(), {"CH", "ch", "Ch", "AA", "aa", "L\xB7L", "DZS", "dzs", "CCS", "C4 n-Paraffins"});
        size_t mismatches = 0;
        for (const auto& name : names) {
            if (table.sortKey(name) != icu.sortKey(name) && ++mismatches <= 5) {
                ADD_FAILURE() << "key of [" << name << "] differs";
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST(NameCollator, AFewKeysDoNotBuildTheTable) {
    NameCollator c("en_US");
    c.prepareForKeys(100);
    EXPECT_FALSE(c.hasPlainKeyTable());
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
