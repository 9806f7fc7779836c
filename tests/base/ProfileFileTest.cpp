/*
 * Exercises ProfileFile, which reads and writes a profile file on disk with section and key names
 * matched regardless of case. Reads fall back to the default only for absent keys, and writes
 * change only the line concerned through a save that leaves the old file whole when it fails. The
 * tests also cover the limits on value and key-list length, value quoting, which keys can be
 * stored, links, read-only and unreadable files, disk faults and hostile contents. They end with
 * the configuration readers readFtpSettings and readUserEntries working on such a file.
 */
#include "base/ProfileFile.h"
#include "base/Error.h"
#include "base/NameCollator.h"
#include "state/Configuration.h"
#include "support/DiskFault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The sample mixes CR LF with a bare LF line, a line without '=', blanks around a quoted value, an
// empty value and a last line with no line break. The write tests below expect each of these kept
// byte for byte.
const std::string sample = "; settings\r\n"
                           "[FTP]\r\n"
                           "Host=ftp.lab\r\n"
                           "copyto=\r\n"
                           "  password = \"se cret\"  \r\n"
                           "\r\n"
                           "[Users]\r\n"
                           "admin=pw\r\n"
                           "bob=b=b\r\n"
                           "stray line\n"
                           "[other]\r\n"
                           "x=1";

TEST(ProfileFile, ReadsCaseInsensitiveWithDefaultsOnlyForAbsentKeys) {
    TempDir dir;
    ProfileFile ini(dir.write("a.ini", sample));
    EXPECT_EQ(ini.readString("ftp", "HOST", "d"), "ftp.lab");
    // An empty value is present, so the default is not used.
    EXPECT_EQ(ini.readString("ftp", "copyto", "d"), "");
    // The blanks around the key and value are trimmed and the double quotes removed, but the blank
    // inside the quotes stays.
    EXPECT_EQ(ini.readString("ftp", "password", "d"), "se cret");
    EXPECT_EQ(ini.readString("ftp", "username", "d"), "d");
    EXPECT_EQ(ini.readString("nosuch", "host", "d"), "d");
    // "stray line" has no '=', so it is not listed as a key.
    EXPECT_EQ(ini.readKeys("users"), (std::vector<std::string>{"admin", "bob"}));
    // The value is split at the first '=' only, so "b=b" stays whole.
    EXPECT_EQ(ini.readString("users", "BOB", ""), "b=b");
    EXPECT_FALSE(ini.sectionHasKeys("empty"));

    // A file that does not exist reads as empty: the default and no keys, with no error.
    ProfileFile missing(dir.file("none.ini"));
    EXPECT_EQ(missing.readString("ftp", "host", "d"), "d");
    EXPECT_TRUE(missing.readKeys("ftp").empty());
}

TEST(ProfileFile, ValueAndKeyListLimits) {
    TempDir dir;
    std::string keys;
    for (int i = 0; i < 3000; ++i) {
        keys += "user" + std::to_string(i) + "=x\r\n";
    }
    ProfileFile ini(dir.write("a.ini", "[s]\r\nlong=" + std::string(3000, 'v') + "\r\n[u]\r\n" + keys));
    // A read returns at most 2047 characters of the 3000-character value.
    EXPECT_EQ(ini.readString("s", "long", ""), std::string(2047, 'v'));
    // The names with a NUL each and a final NUL must fit 16384 bytes: user0 to user1942 take 16378, and
    // user1943 would need 9 more.
    std::vector<std::string> listed = ini.readKeys("u");
    // Worked count: user0 to user9 take 6 bytes each (60), user10 to user99 take 7 (630), user100
    // to user999 take 8 (7200), and user1000 to user1942 take 9 (8487). That is 16377, plus the
    // final NUL.
    ASSERT_EQ(listed.size(), 1943u);
    EXPECT_EQ(listed.front(), "user0");
    EXPECT_EQ(listed.back(), "user1942");
}

// A captureless lambda converts to the function pointer, so each case carries its own change to
// apply between the file before and the bytes expected after.
struct WriteCase {
    const char* what;
    std::string before;
    void (*change)(ProfileFile&);
    std::string after;
};

TEST(ProfileFile, WritesChangeOnlyWhatTheyMust) {
    // The expected files show the rules. An updated key takes the caller's spelling, and a new key
    // goes after its section's last key, ahead of any blank line. A new section is appended with
    // CR LF line breaks, and a last line without a break gets CR LF before anything is appended.
    // Line endings elsewhere stay as they were.
    const WriteCase cases[] = {
        {"in place, new spelling, other lines kept", sample,
         [](ProfileFile& f) { f.writeString("users", "BOB", "new"); },
         "; settings\r\n[FTP]\r\nHost=ftp.lab\r\ncopyto=\r\n  password = \"se cret\"  \r\n\r\n[Users]\r\nadmin=pw\r\n"
         "BOB=new\r\nstray line\n[other]\r\nx=1"},
        {"appended at the end of its section", "[a]\r\nk=1\r\n\r\n[b]\r\n",
         [](ProfileFile& f) { f.writeString("A", "n", "2"); }, "[a]\r\nk=1\r\nn=2\r\n\r\n[b]\r\n"},
        {"section appended after an unterminated last line", "[a]\nk=1",
         [](ProfileFile& f) { f.writeString("users", "bob", "bob"); }, "[a]\nk=1\r\n[users]\r\nbob=bob\r\n"},
        {"key appended to a last section without line break", "[a]\r\nk=1",
         [](ProfileFile& f) { f.writeString("a", "n", ""); }, "[a]\r\nk=1\r\nn=\r\n"},
        {"letter case beyond ASCII", "[users]\r\njos\xe9=1\r\n",
         [](ProfileFile& f) { f.writeString("users", "JOS\xc9", "2"); }, "[users]\r\nJOS\xc9=2\r\n"},
        {"delete removes the key only", "[users]\r\nadmin=1\r\nbob=2\r\n[x]\r\nbob=3\r\n",
         [](ProfileFile& f) { f.deleteKey("USERS", "Bob"); }, "[users]\r\nadmin=1\r\n[x]\r\nbob=3\r\n"},
        {"delete removes the first of two keys of one name", "[users]\r\nbob=1\r\nBOB=2\r\n",
         [](ProfileFile& f) { f.deleteKey("users", "bob"); }, "[users]\r\nBOB=2\r\n"},
        {"delete of a missing key changes nothing", "[users]\nadmin=1\n",
         [](ProfileFile& f) { f.deleteKey("users", "carl"); }, "[users]\nadmin=1\n"},
        // Found by fuzzing: the lone CR and the LF would have joined into one CR LF and taken the empty line along.
        {"delete between a lone CR and an empty line keeps that line", "[users]\rbob=1\n\n[x]\r\n",
         [](ProfileFile& f) { f.deleteKey("users", "bob"); }, "[users]\r\n\n[x]\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        ProfileFile ini(dir.write("a.ini", c.before));
        c.change(ini);
        // Each change writes straight to disk, so the result is read back from the file rather
        // than from the object.
        EXPECT_EQ(dir.read("a.ini"), c.after) << c.what;
    }
}

// Each value must survive a write and a read. Values with blanks at an end or with surrounding
// quotes are stored quoted, so the read's trimming and unquoting give them back unchanged.
TEST(ProfileFile, ValuesReadBackAsWritten) {
    TempDir dir;
    ProfileFile ini(dir.write("a.ini", "[users]\r\n"));
    for (const std::string value : {" pw", "pw ", " ", "\"pw\"", "'pw'", "\" x", "x\"", "\"", "a = b", ""}) {
        ini.writeString("users", "bob", value);
        EXPECT_EQ(ini.readString("users", "bob", "d"), value) << value;
    }
    ini.writeString("users", "bob", " pw ");
    // The outer quotes keep both blanks of " pw " through the read's trimming.
    EXPECT_EQ(dir.read("a.ini"), "[users]\r\nbob=\" pw \"\r\n");
}

// The rule that callers check before they write agrees with what the file gives back: a key it accepts comes back
// under its own name, and each refusal stands for a key that a read would find differently or not at all.
TEST(ProfileFile, StorableKeysAreTheOnesThatReadBack) {
    const struct {
        std::string key;
        bool storable;
        std::vector<std::string> keysRead; // [users] after writing key=v into an empty section
    } cases[] = {
        {"bob", true, {"bob"}},
        {"o'neil \"x\" [a] ;b", true, {"o'neil \"x\" [a] ;b"}},
        {"jos\xe9 m", true, {"jos\xe9 m"}},
        {"\"q\"", true, {"\"q\""}},
        {"", false, {}},
        {"a=b", false, {"a"}},
        {" x", false, {"x"}},
        {"x\t", false, {"x"}},
        {";x", false, {}},
        {"[x", false, {}},
        {"x\r\ny", false, {"y"}},
    };
    // isStorableKey is checked against what a real write then reads back. For example "a=b" reads
    // back as "a", blanks at the ends are trimmed away, and ";x" and "[x" become a comment and a
    // section line, leaving no key. With "x\r\ny", only "y" survives as a key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ProfileFile::isStorableKey(c.key), c.storable);
        TempDir dir;
        ProfileFile ini(dir.write("a.ini", "[users]\r\n"));
        ini.writeString("users", c.key, "v");
        EXPECT_EQ(ini.readKeys("users"), c.keysRead);
    }
    // A control character makes a key unstorable.
    EXPECT_FALSE(ProfileFile::isStorableKey("a\x01"));
    // A value exactly MaxValueLength long fits, and one character more does not.
    EXPECT_TRUE(ProfileFile::fitsValueLength(std::string(ProfileFile::MaxValueLength, 'v')));
    EXPECT_FALSE(ProfileFile::fitsValueLength(std::string(ProfileFile::MaxValueLength + 1, 'v')));
    // Quotes are needed only when a blank sits at an end or the value is already wrapped in a
    // matching pair of quotes. Otherwise a value reads back unchanged, as the second list shows.
    for (const std::string value : {" pw", "pw\t", "\"pw\"", "'pw'"}) {
        EXPECT_TRUE(ProfileFile::needsQuotes(value)) << value;
    }
    for (const std::string value : {"", "\"", "'pw\"", "p w", "pw\""}) {
        EXPECT_FALSE(ProfileFile::needsQuotes(value)) << value;
    }
}

// One save of several keys leaves what a write per key would, from one rewrite; a save that repeats the file's
// contents leaves the file alone.
TEST(ProfileFile, SeveralKeysGoInOneRewriteAndARepeatedSaveNone) {
    // "flags" and "FLAGS" name one key, and " 1" needs quotes. So writeStrings must reproduce both
    // the updating and the quoting of successive writeString calls.
    const std::vector<ProfileContents::Entry> entries = {
        {"FormVersion", "0"}, {"flags", "0"}, {"Visible", " 1"}, {"FLAGS", "2"}, {"New", ""}};
    // The starting files are empty, another section without a final line break, and the target
    // section under another case followed by a blank line and a later section.
    for (const std::string before : {"", "[other]\nx=1", "[FormPlacement]\r\nVisible=0\r\n\r\n[z]\r\n"}) {
        SCOPED_TRACE(before);
        TempDir dir;
        ProfileFile one(dir.write("one.ini", before));
        for (const auto& [key, value] : entries) {
            one.writeString("formplacement", key, value);
        }
        ProfileFile all(dir.write("all.ini", before));
        all.writeStrings("formplacement", entries);
        EXPECT_EQ(dir.read("all.ini"), dir.read("one.ini"));

        struct stat first {};
        ASSERT_EQ(stat(all.path().c_str(), &first), 0);
        all.writeStrings("formplacement", entries);
        struct stat again {};
        ASSERT_EQ(stat(all.path().c_str(), &again), 0);
        // An unchanged inode shows that the repeated save left the file in place instead of
        // replacing it.
        EXPECT_EQ(again.st_ino, first.st_ino); // an atomic rewrite would have put a new file in its place
        EXPECT_EQ(dir.read("all.ini"), dir.read("one.ini"));
    }
}

TEST(ProfileFile, CreatesAMissingFile) {
    TempDir dir;
    ProfileFile ini(dir.file("new.ini"));
    ini.writeString("formplacement", "FormVersion", "0");
    // A missing file is created holding just the new section, spelled as the caller gave it.
    EXPECT_EQ(dir.read("new.ini"), "[formplacement]\r\nFormVersion=0\r\n");
}

// The write lands in the file the link names, and the link stays a link instead of becoming a
// regular file.
TEST(ProfileFile, AWriteThroughALinkChangesTheFileItNamesAndKeepsTheLink) {
    TempDir dir;
    const std::string target = dir.write("shared.ini", "[users]\r\nadmin=pw\r\n");
    const std::string link = dir.file("VarloXfer.ini");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ProfileFile ini(link);
    ini.writeString("users", "bob", "bob");
    struct stat st {};
    EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.read("shared.ini"), "[users]\r\nadmin=pw\r\nbob=bob\r\n");
}

TEST(ProfileFile, ReadOnlyFileOrFolderRefusesTheWriteAndStaysUnchanged) {
    for (bool folder : {false, true}) {
        TempDir dir;
        std::string path = dir.write("a.ini", "[users]\r\nadmin=pw\r\n");
        // Making either the file or its folder read-only is enough to refuse the write.
        chmod(folder ? dir.dir().c_str() : path.c_str(), folder ? 0555 : 0444);
        ProfileFile ini(path, "shown.ini");
        try {
            ini.writeString("users", "bob", "bob");
            FAIL() << "write accepted";
        } catch (const Error& e) {
            // The message uses the display name given as the second constructor argument, not the
            // real path.
            EXPECT_STREQ(e.what(), "Unable to write to shown.ini");
        }
        EXPECT_THROW(ini.deleteKey("users", "admin"), Error);
        EXPECT_EQ(dir.read("a.ini"), "[users]\r\nadmin=pw\r\n");
        // The folder is made writable again so that the temporary folder can be removed.
        chmod(dir.dir().c_str(), 0755);
    }
}

TEST(ProfileFile, AFileThatCannotBeReadRefusesTheWriteAndStays) {
    TempDir dir;
    const std::string path = dir.file("a.ini");
    ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0); // a link to itself cannot be opened, even by root
    ProfileFile ini(path, "shown.ini");
    // A file that cannot be opened reads as absent: the default comes back.
    EXPECT_EQ(ini.readString("users", "admin", "d"), "d");
    // The unary plus turns each captureless lambda into a function pointer, so both have one type
    // for the braced list.
    for (auto change : {+[](ProfileFile& f) { f.writeString("users", "bob", "bob"); },
                        +[](ProfileFile& f) { f.deleteKey("users", "admin"); }}) {
        try {
            change(ini);
            ADD_FAILURE() << "write accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Unable to write to shown.ini");
        }
        struct stat st {};
        // After each refused change, the looping link is still in place.
        EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    }
}

// Every disk fault under a configuration write or delete: "Unable to write to" with the file's path, the file byte for
// byte as it was, and no temporary file left beside it.
TEST(ProfileFile, AWriteThatMeetsADiskFaultLeavesTheFileWhole) {
    const std::string before = "[ftp]\r\nhost=127.0.0.1\r\n[users]\r\nadmin=admin\r\nbob=bob\r\n";
    const struct {
        const char* what;
        void (*change)(ProfileFile&);
        bool isDelete; // a key in a file that is gone is gone already: no error
    } changes[] = {
        {"a password change", [](ProfileFile& f) { f.writeString("users", "bob", "new password"); }, false},
        {"a new user", [](ProfileFile& f) { f.writeString("users", "carl", "carl"); }, false},
        {"a deleted user", [](ProfileFile& f) { f.deleteKey("users", "bob"); }, true},
    };
    for (const auto& change : changes) {
        for (const DiskFault& fault : DiskFaults) {
            SCOPED_TRACE(std::string(change.what) + ", " + fault.what);
            TempDir dir;
            const std::string folder = dir.file("app");
            std::filesystem::create_directory(folder);
            const std::string path = folder + "/VarloXfer.ini";
            std::ofstream(path, std::ios::binary) << before;
            ProfileFile ini(path);

            fault.arm(folder, path);
            // When the fault removes the folder, the file is gone with it, so a delete has nothing
            // left to do and must not throw.
            if (change.isDelete && fault.removesFolder()) {
                EXPECT_NO_THROW(change.change(ini));
            } else {
                try {
                    change.change(ini);
                    ADD_FAILURE() << "no error";
                } catch (const Error& e) {
                    // Without a display name, the message names the file's full path.
                    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
                }
            }
            fault.disarm(folder, path);
            // Once the folder is gone there is no file left to compare.
            if (fault.removesFolder()) {
                EXPECT_FALSE(std::filesystem::exists(folder));
                continue;
            }
            EXPECT_EQ(TempDir::readFile(path), before);
            // No temporary file may remain beside the original.
            EXPECT_EQ(namesIn(folder), std::set<std::string>{"VarloXfer.ini"});
        }
    }
}

// Damaged or hostile files: NUL bytes, a line of megabytes, thousands of sections, one key thousands of times. Reads
// give what the first match holds, and a write changes its one line and leaves every other byte as it was.
TEST(ProfileFile, HostileFilesReadAndWriteOnlyTheirOwnLine) {
    std::string manySections;
    for (int i = 0; i < 5000; ++i) {
        manySections += "[section" + std::to_string(i) + "]\r\nkey=" + std::to_string(i) + "\r\n";
    }
    std::string repeated = "[users]\r\n";
    for (int i = 0; i < 5000; ++i) {
        repeated += (i % 2 ? "BOB=" : "bob=") + std::to_string(i) + "\r\n";
    }
    const std::string megabytes(3 << 20, 'v');
    // In the NUL case, lengths are given so that the NUL bytes stay inside the strings; each
    // string is 29 bytes. In the sections case, the target is the last of 5000 sections, so the
    // expected file drops the final "4999\r\n" (6 bytes) and ends in "new\r\n". The repeated case
    // alternates bob and BOB, so the first match holds "0". There, "[users]\r\n" (9 bytes) plus
    // "bob=0" (5 bytes) make the 14 bytes that the write replaces.
    const struct {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        std::string value;             // what a read gives before the write
        std::vector<std::string> keys; // the first keys of the section, as a list gives them
        std::string after;             // the file after writing key=new
    } cases[] = {
        {"NUL bytes in keys and values",
         std::string("[users]\r\nad\0min=pw\r\nbob=x\0y\r\n", 29),
         "users",
         "bob",
         std::string("x\0y", 3),
         {std::string("ad\0min", 6), "bob"},
         std::string("[users]\r\nad\0min=pw\r\nbob=new\r\n", 29)},
        {"a line of megabytes",
         "[ftp]\r\nhost=" + megabytes + "\r\nuser=x\r\n",
         "ftp",
         "user",
         "x",
         {"host", "user"},
         "[ftp]\r\nhost=" + megabytes + "\r\nuser=new\r\n"},
        {"thousands of sections",
         manySections,
         "section4999",
         "key",
         "4999",
         {"key"},
         manySections.substr(0, manySections.size() - 6) + "new\r\n"},
        {"one key thousands of times",
         repeated,
         "users",
         "Bob",
         "0",
         {"bob", "BOB"},
         "[users]\r\nBob=new" + repeated.substr(14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ProfileFile ini(dir.write("a.ini", c.before));
        EXPECT_EQ(ini.readString(c.section, c.key, "d"), c.value);
        std::vector<std::string> keys = ini.readKeys(c.section);
        // Only the first keys are compared, because a list may be longer than the expected ones or
        // cut at its limit.
        keys.resize(std::min(keys.size(), c.keys.size()));
        EXPECT_EQ(keys, c.keys);
        ini.writeString(c.section, c.key, "new");
        EXPECT_EQ(ini.readString(c.section, c.key, "d"), "new");
        // EXPECT_TRUE on == keeps a failure from printing several megabytes of file.
        EXPECT_TRUE(dir.read("a.ini") == c.after);
    }
}

// Run a second time under a Turkish locale (the test profile_names_under_a_turkish_locale), where the user's
// collation does not pair "I" with "i": section and key names must still match, while [users] keys keep the
// login's rule.
TEST(ProfileFileInAnyLocale, SectionAndKeyNamesIgnoreCaseWhateverTheLocale) {
    // The collator comes from the environment's locale and is the one user-name matching uses.
    const NameCollator& users = NameCollator::instance();
    // Under tr_TR the locale must really be set; otherwise the test is skipped, since the collator
    // check below would mean nothing.
    if (NameCollator::localeFromEnvironment() == "tr_TR") {
        if (std::setlocale(LC_ALL, "") == nullptr) {
            GTEST_SKIP() << "the locale " << std::getenv("LC_ALL") << " is not available: localedef could not "
                         << "build it into the build folder";
        }
        EXPECT_FALSE(users.equal("FILENAME", "filename")); // the trap this test is about
    }
    TempDir dir;
    const std::string path = dir.write("VarloXfer.ini", "[FTP]\r\nFILENAME=REMOTE.DAT\r\nCOPYTO=ARCHIVE\r\n"
                                                        "[USERS]\r\nIVAN=pw\r\n");
    ProfileFile config(path);
    ASSERT_TRUE(config.sectionHasKeys("ftp"));
    const FtpSettings ftp = readFtpSettings(config);
    EXPECT_EQ(ftp.remoteFileName, "REMOTE.DAT");
    EXPECT_EQ(ftp.copyToDir, "ARCHIVE");
    EXPECT_EQ(readUserEntries(config), std::vector<std::string>{"IVAN=pw"});

    // The section and key are still matched whatever the locale, and the line takes the spelling
    // "FileName".
    config.writeString("Ftp", "FileName", "OTHER.DAT");
    config.writeString("users", "ivan", "new", ProfileFile::KeyMatch::asUserNames);
    // With asUserNames, the key follows the collator. If IVAN and ivan match, the line is
    // replaced; otherwise a second line is appended.
    const std::string userLine = users.equal("IVAN", "ivan") ? "ivan=new\r\n" : "IVAN=pw\r\nivan=new\r\n";
    EXPECT_EQ(dir.read("VarloXfer.ini"), "[FTP]\r\nFileName=OTHER.DAT\r\nCOPYTO=ARCHIVE\r\n[USERS]\r\n" + userLine);
}

TEST(Configuration, FtpDefaultsApplyOnlyToAbsentKeys) {
    TempDir dir;
    ProfileFile ini(dir.write("VarloXfer.ini", "[Ftp]\r\nhost=\r\ncopyto=\r\n[USERS]\r\nadmin=x\r\nOp=\r\n"));
    // Username, password and remote file name are absent, so they take their defaults. Host and
    // copyto are present but empty, so they stay empty.
    FtpSettings s = readFtpSettings(ini.read());
    EXPECT_EQ(s.host, "");
    EXPECT_EQ(s.username, "XKTFS_TKNQ");
    EXPECT_EQ(s.password, "QM7305");
    EXPECT_EQ(s.remoteFileName, "VAA5559A.DAT");
    EXPECT_EQ(s.copyToDir, "");
    // User entries come back as key=value lines in file order, empty values included, from a
    // section spelled [USERS].
    EXPECT_EQ(readUserEntries(ini.read()), (std::vector<std::string>{"admin=x", "Op="}));
}

} // namespace
