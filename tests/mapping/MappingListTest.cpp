/*
 * Checks the mapping list against the TAB-separated file it is loaded from and saved to. Any line
 * break style is read and saved back as CRLF, a NUL ends the text, a name looks up its first entry
 * ignoring case, and edits keep line order. A path that exists but cannot be read as a regular
 * file loads as an unreadable list, and every save of such a list throws. Saves that meet disk
 * faults throw, leave the old file and folder as they were, and keep the change in memory.
 */
#include "mapping/MappingList.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "support/DiskFault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// Entries are lines without their breaks. A lone CR, a lone LF and a CRLF each end a line, while
// LF followed by CR counts as two breaks. A final break adds no empty entry.
const ReadCase ReadCases[] = {
    {"empty file", "", {}, ""},
    {"CR LF after every line", "A\tX\r\nB\tY\r\n", {"A\tX", "B\tY"}, "A\tX\r\nB\tY\r\n"},
    {"no break after the last line", "A\tX\r\nB\tY", {"A\tX", "B\tY"}, "A\tX\r\nB\tY\r\n"},
    {"lone CR and lone LF", "A\tX\rB\tY\nC\tZ", {"A\tX", "B\tY", "C\tZ"}, "A\tX\r\nB\tY\r\nC\tZ\r\n"},
    {"LF CR is two breaks", "A\tX\n\rB\tY", {"A\tX", "", "B\tY"}, "A\tX\r\n\r\nB\tY\r\n"},
    {"empty lines are kept", "\r\nA\tX\r\n\r\n", {"", "A\tX", ""}, "\r\nA\tX\r\n\r\n"},
    {"a lone break is one empty entry", "\r\n", {""}, "\r\n"},
    {"NUL ends the text", std::string("A\tX\r\nB\0C\tZ\r\n", 13), {"A\tX", "B"}, "A\tX\r\nB\r\n"},
    {"lines without TAB and 8-bit bytes stay",
     "NAME=XY\r\n\xc4THAN\t\xe9t\r\n",
     {"NAME=XY", "\xc4THAN\t\xe9t"},
     "NAME=XY\r\n\xc4THAN\t\xe9t\r\n"},
};

TEST(MappingList, ReadsAndWritesFilesByteForByte) {
    TempDir dir;
    for (const auto& c : ReadCases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.write("Fields.txt", c.file);
        MappingList list = MappingList::loadMappingFile(path);
        EXPECT_FALSE(list.unreadable());
        EXPECT_EQ(list.entries(), c.entries);
        // Each entry is saved followed by CRLF, so the output differs from the input only in line
        // breaks and in whatever followed a NUL.
        list.save(dir.file("Out.txt"));
        EXPECT_EQ(dir.read("Out.txt"), c.saved);
        EXPECT_TRUE(std::filesystem::exists(dir.file("Out.txt")));
    }
}

TEST(MappingList, LooksUpTheFirstEntryIgnoringCaseAndChangesOnlyIt) {
    MappingList list = MappingList::fromBytes("butane\tC4\r\n"
                                              "NAME=XY\r\n"
                                              "BENZENE\tBZ\r\n"
                                              "benzene\tB2\r\n"
                                              "HAND\tSIXCHR\r\n"
                                              "SPACES\t  \r\n"
                                              "EMPTY\t\r\n"
                                              "\xc4THAN\tAE\r\n");
    // find returns the index of the first entry whose text before the TAB equals the name ignoring
    // case, or -1. A line without a TAB has no name, so neither NAME=XY nor NAME is found.
    EXPECT_EQ(list.find("BUTANE"), 0);
    EXPECT_EQ(list.value("BUTANE"), "C4");
    EXPECT_EQ(list.find("NAME=XY"), -1);
    EXPECT_EQ(list.find("NAME"), -1);
    EXPECT_EQ(list.value("NAME"), "");
    EXPECT_EQ(list.valueAt(1), "");
    EXPECT_EQ(list.find("Benzene"), 2);
    EXPECT_EQ(list.value("Benzene"), "BZ");
    EXPECT_EQ(list.value("hand"), "SIXCHR");
    // The value is the text after the TAB, spaces included.
    EXPECT_EQ(list.value("SPACES"), "  ");
    EXPECT_EQ(list.find("EMPTY"), 6);
    EXPECT_EQ(list.value("EMPTY"), "");
    EXPECT_EQ(list.value("\xe4than"), "AE"); // letters beyond ASCII compare ignoring case too
    EXPECT_EQ(list.find("BUTAN"), -1);

    // set on an existing name rewrites its first line with the given spelling. Deleting index 2
    // moves the lower-case benzene line up to become the first match. A new name is appended at
    // the end.
    list.set("BUTANE", "C4X"); // new spelling, same place
    list.set("BENZENE", "BZN");
    list.deleteAt(2);
    EXPECT_EQ(list.find("BENZENE"), 2);
    EXPECT_EQ(list.value("BENZENE"), "B2");
    list.set("TOLUENE", "T");
    EXPECT_EQ(list.toBytes(), "BUTANE\tC4X\r\n"
                              "NAME=XY\r\n"
                              "benzene\tB2\r\n"
                              "HAND\tSIXCHR\r\n"
                              "SPACES\t  \r\n"
                              "EMPTY\t\r\n"
                              "\xc4THAN\tAE\r\n"
                              "TOLUENE\tT\r\n");
}

// Files edited by hand or damaged: NUL bytes, a line of megabytes, thousands of lines, one name repeated many times.
// They load, look up and save back as they were; the large figures are in bench/config.
TEST(MappingList, HostileFilesLoadLookUpAndSaveBack) {
    TempDir dir;
    // The line carries 3 << 20 = 3145728 X characters.
    const std::string megabyteLine = "LONG\t" + std::string(3 << 20, 'X');
    std::string manyLines;
    for (int i = 0; i < 5000; ++i) {
        // The name "c4999 name" matches C4999 NAME, whose target is T999 because 4999 % 1000 =
        // 999.
        manyLines += "C" + std::to_string(i) + " NAME\tT" + std::to_string(i % 1000) + "\r\n";
    }
    std::string repeated;
    for (int i = 0; i < 5000; ++i) {
        // Odd lines spell the name in lower case, and the first entry, with target B0, must be the
        // one found.
        repeated += (i % 2 ? "benzene\tB" : "BENZENE\tB") + std::to_string(i) + "\r\n";
    }
    const struct {
        const char* what;
        std::string file;
        size_t count;
        const char* name;
        std::string value;
        std::string saved; // empty: the file as it was
    } cases[] = {
        {"NUL bytes: the first ends the text", std::string("A\tX\r\n\0\0B\tY\r\n\0", 14), 1, "A", "X", "A\tX\r\n"},
        {"a NUL in the middle of a name", std::string("AB\0C\tX\r\n", 8), 1, "AB", "", "AB\r\n"},
        {"a line of megabytes", "A\tX\r\n" + megabyteLine + "\r\n", 2, "long", std::string(3 << 20, 'X'), ""},
        {"thousands of lines", manyLines, 5000, "c4999 name", "T999", ""},
        {"one name repeated thousands of times", repeated, 5000, "Benzene", "B0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write("Fields.txt", c.file);
        MappingList list = MappingList::loadMappingFile(path);
        EXPECT_FALSE(list.unreadable());
        EXPECT_EQ(list.count(), c.count);
        EXPECT_EQ(list.value(c.name), c.value);
        // Saving to the same path must reproduce the file, or the shortened text where a NUL cut
        // it.
        list.save(path);
        EXPECT_EQ(dir.read("Fields.txt"), c.saved.empty() ? c.file : c.saved);
    }
}

TEST(MappingList, MissingFileLoadsEmptyAndTheFirstSaveCreatesIt) {
    TempDir dir;
    // A missing file is not unreadable; it loads empty, and saving creates an empty file.
    MappingList list = MappingList::loadMappingFile(dir.file("Fields.txt"));
    EXPECT_FALSE(list.unreadable());
    EXPECT_EQ(list.count(), 0u);
    list.save(dir.file("Fields.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("Fields.txt")));
    EXPECT_EQ(dir.read("Fields.txt"), "");
}

TEST(MappingList, FailedSaveLeavesFileAndListAsTheyWere) {
    TempDir dir;
    std::string path = dir.write("Fields.txt", "A\tX\r\n");
    MappingList list = MappingList::loadMappingFile(path);
    list.set("B", "Y");
    // Without write permission the save throws; the file keeps its bytes and the list still holds
    // the new entry.
    chmod(path.c_str(), 0444);
    EXPECT_THROW(list.save(path), Error);
    EXPECT_EQ(dir.read("Fields.txt"), "A\tX\r\n");
    EXPECT_EQ(list.value("B"), "Y");
}

// A file that exists but could not be read must not be replaced by the empty list loaded in its place. Files that
// would never end or would fill memory are not read at all.
TEST(MappingList, UnreadableFileIsNeverOverwritten) {
    TempDir dir;
    struct Kind {
        const char* what;
        void (*make)(const std::string& path);
        bool (*untouched)(const std::string& path);
        const char* reason;
    };
    // Each kind puts something at the path that reading would fail on or never finish. The reason
    // comes from the system error text or from the regular-file and size checks.
    const Kind kinds[] = {
        {"a folder at the path", [](const std::string& p) { std::filesystem::create_directory(p); },
         [](const std::string& p) { return std::filesystem::is_directory(p); }, "Is a directory"},
        {"a link to itself", [](const std::string& p) { std::filesystem::create_symlink(p, p); },
         [](const std::string& p) { return std::filesystem::is_symlink(p); }, "Too many levels of symbolic links"},
        {"a FIFO nobody writes to", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
         [](const std::string& p) { return std::filesystem::is_fifo(p); }, "not a regular file"},
        {"a link to an endless device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
         [](const std::string& p) { return std::filesystem::read_symlink(p) == "/dev/zero"; }, "not a regular file"},
        {"a file beyond the size limit",
         [](const std::string& p) {
             // The file starts with a valid line and is then extended to one byte past
             // MaxInputFileSize, so the size check alone must refuse it.
             std::ofstream(p, std::ios::binary) << "A\tX\r\n";
             // Sparse: it takes no disk.
             ASSERT_EQ(truncate(p.c_str(), static_cast<off_t>(MaxInputFileSize) + 1), 0);
         },
         [](const std::string& p) {
             std::string start(5, ' ');
             std::ifstream(p, std::ios::binary).read(start.data(), 5);
             // Untouched means the same size and the same first line as the file was made.
             return std::filesystem::file_size(p) == MaxInputFileSize + 1 && start == "A\tX\r\n";
         },
         "larger than 67108864 bytes"},
    };
    int n = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        std::string path = dir.file("Fields" + std::to_string(++n) + ".txt");
        kind.make(path);
        MappingList list = MappingList::loadMappingFile(path);
        EXPECT_TRUE(list.unreadable());
        EXPECT_EQ(list.unreadableReason(), kind.reason);
        EXPECT_EQ(list.count(), 0u);
        list.set("BENZENE", "BZ"); // the mapping still works in memory for this run
        EXPECT_EQ(list.value("BENZENE"), "BZ");
        EXPECT_THROW(list.save(path), Error);
        EXPECT_TRUE(kind.untouched(path));
        // Refused because of where the list came from, not because the target cannot be written.
        EXPECT_THROW(list.save(dir.file("elsewhere.txt")), Error);
        EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere.txt")));
    }
    // The reason appears in parentheses only when one is given.
    EXPECT_EQ(MappingList::unreadableLogLine("/opt/varlo/Fields.txt").bytes(),
              "Could not read /opt/varlo/Fields.txt: mapping changes will not be saved");
    EXPECT_EQ(MappingList::unreadableLogLine("/opt/varlo/Fields.txt", "not a regular file").bytes(),
              "Could not read /opt/varlo/Fields.txt (not a regular file): mapping changes will not be saved");
}

// Every disk fault fails the save as a whole: the old file stays byte for byte, no temporary file is left, and the
// list in memory keeps the change for the next save.
TEST(MappingList, ASaveThatMeetsADiskFaultLeavesTheOldFileWhole) {
    // Each fault gets a fresh folder, so one fault's leftovers cannot affect the next.
    for (const DiskFault& fault : DiskFaults) {
        SCOPED_TRACE(fault.what);
        TempDir dir;
        const std::string folder = dir.file("app");
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/Fields.txt";
        const std::string old = "BENZENE\tBZ\r\nTOLUENE\tTL\r\n";
        std::ofstream(path, std::ios::binary) << old;
        MappingList list = MappingList::loadMappingFile(path);
        list.set("XYLENE", "XY");

        // arm puts the fault in effect on the folder and file; disarm removes it before the file
        // is checked.
        fault.arm(folder, path);
        try {
            list.save(path);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The message gives the full path in quotes, followed by the fault's own reason.
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path + "\". " + fault.reason);
        }
        fault.disarm(folder, path);
        EXPECT_EQ(list.value("XYLENE"), "XY");
        // A fault that removes the folder leaves no old file to compare.
        if (fault.removesFolder()) {
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        EXPECT_EQ(TempDir::readFile(path), old);
        // Only Fields.txt may remain, so a temporary file left by the failed save would fail here.
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"Fields.txt"});
        // With the fault gone, the same list saves with the new line appended.
        list.save(path);
        EXPECT_EQ(TempDir::readFile(path), old + "XYLENE\tXY\r\n");
    }
}

// Without read permission an ordinary user cannot read the file; root can, and then the contents load.
// Either way the file keeps its contents, because a file without write bits is refused too.
TEST(MappingList, FileWithoutPermissionsKeepsItsContents) {
    TempDir dir;
    std::string path = dir.write("Fields.txt", "A\tX\r\n");
    chmod(path.c_str(), 0000);
    MappingList list = MappingList::loadMappingFile(path);
    if (geteuid() == 0) {
        EXPECT_FALSE(list.unreadable());
        EXPECT_EQ(list.value("A"), "X");
    } else {
        EXPECT_TRUE(list.unreadable());
    }
    list.set("B", "Y");
    EXPECT_THROW(list.save(path), Error);
    // Read permission is restored only so the test can compare the bytes.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(dir.read("Fields.txt"), "A\tX\r\n");
}

} // namespace

namespace {

TEST(MappingList, SetValueAtChangesThatLineOnlyKeepingNameAndPlace) {
    MappingList list = MappingList::fromBytes("butane\tB1\r\nNAME=XY\r\nBUTANE\tB2\tx\r\nPROPANE\tP\r\n");
    list.setValueAt(2, "NEW");
    list.setValueAt(1, "NO"); // no TAB: left alone
    list.setValueAt(9, "NO"); // past the end
    EXPECT_EQ(list.toBytes(), "butane\tB1\r\nNAME=XY\r\nBUTANE\tNEW\r\nPROPANE\tP\r\n");
    // Lookup still finds the first BUTANE line, so the change at index 2 is not what value()
    // returns.
    EXPECT_EQ(list.value("BUTANE"), "B1");
    list.deleteAt(0);
    EXPECT_EQ(list.value("BUTANE"), "NEW"); // the lookup index follows the change
}

} // namespace
