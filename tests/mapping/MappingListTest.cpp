#include "mapping/MappingList.h"

#include "app/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

struct ReadCase {
    const char* what;
    std::string file;
    Entries entries;
    std::string saved;
};

const ReadCase ReadCases[] = {
    {"empty file", "", {}, ""},
    {"CR LF after every line", "A\tX\r\nB\tY\r\n", {"A\tX", "B\tY"}, "A\tX\r\nB\tY\r\n"},
    {"no break after the last line", "A\tX\r\nB\tY", {"A\tX", "B\tY"}, "A\tX\r\nB\tY\r\n"},
    {"lone CR and lone LF", "A\tX\rB\tY\nC\tZ", {"A\tX", "B\tY", "C\tZ"}, "A\tX\r\nB\tY\r\nC\tZ\r\n"},
    {"LF CR is two breaks", "A\tX\n\rB\tY", {"A\tX", "", "B\tY"}, "A\tX\r\n\r\nB\tY\r\n"},
    {"empty lines are kept", "\r\nA\tX\r\n\r\n", {"", "A\tX", ""}, "\r\nA\tX\r\n\r\n"},
    {"a lone break is one empty entry", "\r\n", {""}, "\r\n"},
    {"NUL ends the text", std::string("A\tX\r\nB\0C\tZ\r\n", 13), {"A\tX", "B"}, "A\tX\r\nB\r\n"},
    {"lines without TAB and 8-bit bytes stay", "NAME=XY\r\n\xc4THAN\t\xe9t\r\n", {"NAME=XY", "\xc4THAN\t\xe9t"},
     "NAME=XY\r\n\xc4THAN\t\xe9t\r\n"},
};

TEST(MappingList, ReadsAndWritesFilesByteForByte) {
    TempDir dir;
    for (const auto& c : ReadCases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.Write("Fields.txt", c.file);
        MappingList list = MappingList::LoadMappingFile(path);
        EXPECT_FALSE(list.Unreadable());
        EXPECT_EQ(list.Entries(), c.entries);
        list.Save(dir.File("Out.txt"));
        EXPECT_EQ(dir.Read("Out.txt"), c.saved);
        EXPECT_TRUE(std::filesystem::exists(dir.File("Out.txt")));
    }
}

TEST(MappingList, LooksUpTheFirstEntryIgnoringCaseAndChangesOnlyIt) {
    MappingList list = MappingList::FromBytes("butane\tC4\r\n"
                                              "NAME=XY\r\n"
                                              "BENZENE\tBZ\r\n"
                                              "benzene\tB2\r\n"
                                              "HAND\tSIXCHR\r\n"
                                              "SPACES\t  \r\n"
                                              "EMPTY\t\r\n"
                                              "\xc4THAN\tAE\r\n");
    EXPECT_EQ(list.Find("BUTANE"), 0);
    EXPECT_EQ(list.Value("BUTANE"), "C4");
    EXPECT_EQ(list.Find("NAME=XY"), -1);
    EXPECT_EQ(list.Find("NAME"), -1);
    EXPECT_EQ(list.Value("NAME"), "");
    EXPECT_EQ(list.ValueAt(1), "");
    EXPECT_EQ(list.Find("Benzene"), 2);
    EXPECT_EQ(list.Value("Benzene"), "BZ");
    EXPECT_EQ(list.Value("hand"), "SIXCHR");
    EXPECT_EQ(list.Value("SPACES"), "  ");
    EXPECT_EQ(list.Find("EMPTY"), 6);
    EXPECT_EQ(list.Value("EMPTY"), "");
    EXPECT_EQ(list.Value("\xe4than"), "AE"); // Latin-1 letters compare ignoring case too
    EXPECT_EQ(list.Find("BUTAN"), -1);

    list.Set("BUTANE", "C4X"); // new spelling, same place
    list.Set("BENZENE", "BZN");
    list.DeleteAt(2);
    EXPECT_EQ(list.Find("BENZENE"), 2);
    EXPECT_EQ(list.Value("BENZENE"), "B2");
    list.Set("TOLUENE", "T");
    EXPECT_EQ(list.ToBytes(), "BUTANE\tC4X\r\n"
                              "NAME=XY\r\n"
                              "benzene\tB2\r\n"
                              "HAND\tSIXCHR\r\n"
                              "SPACES\t  \r\n"
                              "EMPTY\t\r\n"
                              "\xc4THAN\tAE\r\n"
                              "TOLUENE\tT\r\n");
}

TEST(MappingList, MissingFileLoadsEmptyAndTheFirstSaveCreatesIt) {
    TempDir dir;
    MappingList list = MappingList::LoadMappingFile(dir.File("Fields.txt"));
    EXPECT_FALSE(list.Unreadable());
    EXPECT_EQ(list.Count(), 0u);
    list.Save(dir.File("Fields.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Fields.txt")));
    EXPECT_EQ(dir.Read("Fields.txt"), "");
}

TEST(MappingList, FailedSaveLeavesFileAndListAsTheyWere) {
    TempDir dir;
    std::string path = dir.Write("Fields.txt", "A\tX\r\n");
    MappingList list = MappingList::LoadMappingFile(path);
    list.Set("B", "Y");
    chmod(path.c_str(), 0444);
    EXPECT_THROW(list.Save(path), Error);
    EXPECT_EQ(dir.Read("Fields.txt"), "A\tX\r\n");
    EXPECT_EQ(list.Value("B"), "Y");
}

// A file that exists but could not be read must not be replaced by the empty list loaded in its place.
TEST(MappingList, UnreadableFileIsNeverOverwritten) {
    TempDir dir;
    struct Kind {
        const char* what;
        void (*make)(const std::string& path);
        bool (*untouched)(const std::string& path);
    };
    const Kind kinds[] = {
        {"a folder at the path", [](const std::string& p) { std::filesystem::create_directory(p); },
         [](const std::string& p) { return std::filesystem::is_directory(p); }},
        {"a link to itself", [](const std::string& p) { std::filesystem::create_symlink(p, p); },
         [](const std::string& p) { return std::filesystem::is_symlink(p); }},
    };
    int n = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::string path = dir.File("Fields" + std::to_string(++n) + ".txt");
        kind.make(path);
        MappingList list = MappingList::LoadMappingFile(path);
        EXPECT_TRUE(list.Unreadable());
        EXPECT_EQ(list.Count(), 0u);
        list.Set("BENZENE", "BZ"); // the mapping still works in memory for this run
        EXPECT_EQ(list.Value("BENZENE"), "BZ");
        EXPECT_THROW(list.Save(path), Error);
        EXPECT_TRUE(kind.untouched(path));
        // Refused because of where the list came from, not because the target cannot be written.
        EXPECT_THROW(list.Save(dir.File("elsewhere.txt")), Error);
        EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.txt")));
    }
    EXPECT_EQ(MappingList::UnreadableLogLine("/opt/varlo/Fields.txt"),
              "Could not read /opt/varlo/Fields.txt: mapping changes will not be saved");
}

// Without read permission an ordinary user cannot read the file; root can, and then the contents load.
// Either way the file keeps its contents, because a file without write bits is refused too.
TEST(MappingList, FileWithoutPermissionsKeepsItsContents) {
    TempDir dir;
    std::string path = dir.Write("Fields.txt", "A\tX\r\n");
    chmod(path.c_str(), 0000);
    MappingList list = MappingList::LoadMappingFile(path);
    if (geteuid() == 0) {
        EXPECT_FALSE(list.Unreadable());
        EXPECT_EQ(list.Value("A"), "X");
    } else {
        EXPECT_TRUE(list.Unreadable());
    }
    list.Set("B", "Y");
    EXPECT_THROW(list.Save(path), Error);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(dir.Read("Fields.txt"), "A\tX\r\n");
}

} // namespace
