/*
 * Checks ProfileContents, which parses profile text held in memory. readEntries must agree with
 * readKeys followed by one readString per listed key, with keys matched as user names. Its entry
 * list must be cut exactly where the key list is cut, and sectionHasKeys counts only entries with
 * a name.
 */
#include "base/ProfileContents.h"

#include "base/ProfileFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// readEntries must give what one readString per listed key gives (keys matched as user names), whatever the
// section holds.
TEST(ProfileContents, EntriesAreTheKeysWithTheValuesSingleReadsGive) {
    // Each case supplies the body of a [Users] section; the cases cover repeated names, non-ASCII
    // case, quoting, nameless keys, comments and an over-long value.
    const struct {
        const char* what;
        std::string section;
    } cases[] = {
        {"plain", "admin=pw\r\nbob=b=b\r\n"},
        {"a later key of an equal name reads the first one's value", "bob=1\r\nBOB=2\r\nBob=3\r\n"},
        {"letter case beyond ASCII", "jos\xe9=1\r\nJOS\xc9=2\r\n"},
        {"quotes and blanks", "a = \" x \" \r\nb='y'\r\nc=\"\r\n"},
        {"an empty key is never listed, but a key the comparison ignores entirely finds it",
         "=first\r\n\x01=second\r\nx=3\r\n"},
        {"comments and stray lines", "; note\r\nstray\r\nk=v\r\n"},
        {"a value longer than a read returns", "long=" + std::string(3000, 'v') + "\r\n"},
        {"empty section", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Surrounding the body with a section holding bob and a later section of an equal name
        // checks that readEntries and the single reads settle on the same section.
        const ProfileContents contents("[other]\r\nbob=elsewhere\r\n[Users]\r\n" + c.section + "[users]\r\nlate=1\r\n");
        std::vector<ProfileContents::Entry> expected;
        // The expected list is built from the single reads, with "absent" as the default, so a key
        // that is listed but not found would show up as a mismatch.
        for (const std::string& key : contents.readKeys("users")) {
            expected.emplace_back(key,
                                  contents.readString("users", key, "absent", ProfileContents::KeyMatch::asUserNames));
        }
        EXPECT_EQ(contents.readEntries("users"), expected);
    }
}

TEST(ProfileContents, EntriesStopWhereTheKeyListIsCut) {
    std::string section;
    for (int i = 0; i < 3000; ++i) {
        section += "user" + std::to_string(i) + "=pw" + std::to_string(i) + "\r\n";
    }
    const ProfileContents contents("[u]\r\n" + section);
    const std::vector<ProfileContents::Entry> entries = contents.readEntries("u");
    // With 3000 keys, both lists stop at the same entry. It is user1942, the cut that the key list
    // limit in ProfileFileTest works out.
    ASSERT_EQ(entries.size(), contents.readKeys("u").size());
    EXPECT_EQ(entries.back(), (ProfileContents::Entry{"user1942", "pw1942"}));
}

TEST(ProfileContents, SectionHasKeysOnlyWithANamedEntry) {
    // "=x" has no name and "; c" is a comment, so [ftp] has no keys; "admin=" counts even though
    // its value is empty.
    const ProfileContents contents("[ftp]\r\n=x\r\n; c\r\n[users]\r\nadmin=\r\n");
    EXPECT_FALSE(contents.sectionHasKeys("ftp"));
    EXPECT_TRUE(contents.sectionHasKeys("USERS"));
    // Default-constructed contents hold no sections at all.
    EXPECT_FALSE(ProfileContents().sectionHasKeys("users"));
}

} // namespace
