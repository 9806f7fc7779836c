/*
 * Checks how window placement is kept in a profile file. Integers and four-field positions are
 * parsed leniently with defaults, show commands map to three states, and the file path follows the
 * user's config folder. A save writes every key in a fixed order under the placement section. A
 * read decides whether the version is accepted and whether the saved rectangle applies to the
 * current screen. Write failures and disk faults throw with the file's bare name, while the last
 * save stays as it was.
 */
#include "placement/PlacementValues.h"

#include "base/Error.h"
#include "base/ProfileFile.h"
#include "support/DiskFault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <optional>

namespace {

TEST(PlacementValues, IntegersAreDecimalOrHexWithTheDefaultForAnythingElse) {
    struct Case {
        const char* text;
        int expected;
    };
    // Any text that is not a whole decimal or 0x number within int range gives the default, 77
    // here. A sign may precede 0x, and a leading zero still reads as decimal, so 007 is 7.
    const int d = 77;
    const Case cases[] = {
        {"0", 0},
        {"96", 96},
        {"-1", -1},
        {"+3", 3},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"007", 7},
        {"", d},
        {"-", d},
        {"0x", d},
        {"abc", d},
        {"12a", d},
        {"1.5", d},
        {"0x1G", d},
        {"$10", d},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", d},
        {"0x80000000", d},
        {"99999999999999999999", d},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsePlacementInt(c.text, d), c.expected) << '"' << c.text << '"';
    }
}

TEST(PlacementValues, PositionFieldsSplitAtRunsOfCommasAndSpaces) {
    struct Case {
        const char* text;
        std::array<int, 4> expected;
    };
    // Fields split at any run of commas and spaces, and each of the four falls back to the default
    // at its own position. In "x,8,,y 9" the ",," is one separator, so the result is 1,8,3,9;
    // semicolons do not split.
    const std::array<int, 4> d{1, 2, 3, 4};
    const Case cases[] = {
        {"10,,20 30,40", {10, 20, 30, 40}},
        {"100,100,100,500", {100, 100, 100, 500}},
        {" ,, 5 , 6", {5, 6, 3, 4}}, // leading separators make no field
        {"7", {7, 2, 3, 4}},         // fewer than four fields
        {"x,8,,y 9", {1, 8, 3, 9}},  // a non-number keeps its own field's default
        {"0x10,0x20,0x210,0x220", {16, 32, 528, 544}},
        {"-4,-4,5,6,7,8", {-4, -4, 5, 6}}, // fields after the fourth are ignored
        {"1;2;3;4", {1, 2, 3, 4}},         // one field, not a number
        {"", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsePlacementFields(c.text, d), c.expected) << '"' << c.text << '"';
    }
    // Fields are joined with commas and no spaces.
    EXPECT_EQ(formatPlacementFields({-1, -1, 688, 1284}), "-1,-1,688,1284");
    EXPECT_EQ(screenSizeSuffix(1024, 768), "(1024x768)");
}

TEST(PlacementValues, ShowCommandsMapToThreeStates) {
    using S = PlacementShowState;
    // The array is indexed by show command: 2, 6 and 7 minimize, 3 maximizes, and every other
    // value, -1 included, is Normal.
    const S expected[] = {S::Normal,    S::Normal,    S::Minimized, S::Maximized, S::Normal, S::Normal,
                          S::Minimized, S::Minimized, S::Normal,    S::Normal,    S::Normal};
    for (int cmd = 0; cmd <= 10; ++cmd) {
        EXPECT_EQ(showStateOf(cmd), expected[cmd]) << cmd;
    }
    EXPECT_EQ(showStateOf(-1), S::Normal);
}

TEST(PlacementValues, FileLivesInTheUsersConfigFolder) {
    // The variable is saved here and restored at the end, so later tests see the environment as it
    // was.
    std::optional<std::string> saved;
    if (const char* v = std::getenv("XDG_CONFIG_HOME")) {
        saved = v;
    }
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";

    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(placementFilePath(), "/tmp/cfg/vurirazev.ini");
    // A trailing slash does not double the separator.
    setenv("XDG_CONFIG_HOME", "/tmp/cfg/", 1);
    EXPECT_EQ(placementFilePath(), "/tmp/cfg/vurirazev.ini");
    // An empty or relative XDG_CONFIG_HOME is treated as unset, falling back to .config under
    // HOME; these checks need HOME to be set.
    if (!home.empty()) {
        for (const char* unusable : {"", "relative/cfg"}) {
            setenv("XDG_CONFIG_HOME", unusable, 1);
            EXPECT_EQ(placementFilePath(), home + "/.config/vurirazev.ini") << unusable;
        }
        unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(placementFilePath(), home + "/.config/vurirazev.ini");
    }

    if (saved) {
        setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// An 800x800 screen at 96 pixels per inch; 800x800 is the suffix written on keys for this screen.
const PlacementScreen Screen{800, 800, 96};

// The placement before any restore; fields the file lacks are taken from it.
PlacementRecord currentRecord() {
    PlacementRecord r;
    r.flags = 0;
    r.normalPosition = {688, 324, 1284, 926};
    return r;
}

TEST(PlacementValues, SaveWritesEveryKeyInOrderAndRestoreReadsItBack) {
    TempDir dir;
    // The folder is created by the first save, and error messages use the bare file name.
    ProfileFile file(dir.file("config/vurirazev.ini"), PlacementFileName); // the folder does not exist yet
    PlacementRecord saved;
    saved.showCmd = ShowCmdMaximized;
    saved.maxPosition = {-4, -4};
    saved.normalPosition = {10, 20, 400, 500};
    writeWindowPlacement(file, saved, Screen, false);

    // Each position is written twice, with the screen-size suffix and without it. MinMaxPos puts
    // the minimized point, -1,-1 here, before the maximized one, and Visible=0 follows from the
    // false last argument.
    EXPECT_EQ(dir.read("config/vurirazev.ini"), "[formplacement]\r\n"
                                                "FormVersion=0\r\n"
                                                "Flags=0\r\n"
                                                "ShowCmd=3\r\n"
                                                "PixelsPerInch=96\r\n"
                                                "MinMaxPos(800x800)=-1,-1,-4,-4\r\n"
                                                "MinMaxPos=-1,-1,-4,-4\r\n"
                                                "NormPos(800x800)=10,20,400,500\r\n"
                                                "NormPos=10,20,400,500\r\n"
                                                "Visible=0\r\n");

    PlacementReading r = readWindowPlacement(file, currentRecord(), Screen);
    EXPECT_TRUE(r.versionAccepted);
    EXPECT_TRUE(r.positionApplies);
    EXPECT_EQ(r.state, PlacementShowState::Maximized);
    EXPECT_EQ(r.record, saved);

    // A second save rewrites the keys in place; the destruction save marks the window visible.
    writeWindowPlacement(file, saved, Screen, true);
    EXPECT_NE(dir.read("config/vurirazev.ini").find("NormPos=10,20,400,500\r\nVisible=1\r\n"), std::string::npos);
}

TEST(PlacementValues, RestoreDecidesWhatApplies) {
    struct Case {
        const char* what;
        std::string section; // lines of [formplacement]
        bool versionAccepted;
        bool positionApplies;
        PlacementRect normal;
        PlacementShowState state;
    };
    const PlacementRect current = currentRecord().normalPosition;
    // A version of -1 rejects the whole section, while 1 is accepted. A key suffixed for this
    // screen wins over the bare key, and an empty suffixed value falls back to it. Another pixel
    // density keeps only the state, and a zero-width rectangle does not apply. MinMaxPos alone
    // counts as found, and missing NormPos fields come from the current rectangle.
    const Case cases[] = {
        {"no file", "", true, false, current, PlacementShowState::Normal},
        {"version -1", "FormVersion=-1\r\nShowCmd=3\r\nNormPos=1,2,300,400\r\n", false, false, current,
         PlacementShowState::Normal},
        {"version 1",
         "FormVersion=1\r\nNormPos=1,2,300,400\r\n",
         true,
         true,
         {1, 2, 300, 400},
         PlacementShowState::Normal},
        {"suffixed key first",
         "NormPos(800x800)=5,6,300,400\r\nNormPos=1,2,300,400\r\n",
         true,
         true,
         {5, 6, 300, 400},
         PlacementShowState::Normal},
        {"bare key for another screen size",
         "NormPos(1024x768)=5,6,300,400\r\nNormPos=1,2,300,400\r\n",
         true,
         true,
         {1, 2, 300, 400},
         PlacementShowState::Normal},
        {"empty suffixed key",
         "NormPos(800x800)=\r\nNormPos=1,2,300,400\r\n",
         true,
         true,
         {1, 2, 300, 400},
         PlacementShowState::Normal},
        {"other pixels per inch keeps the state only",
         "PixelsPerInch=120\r\nShowCmd=3\r\nNormPos=1,2,300,400\r\n",
         true,
         false,
         {1, 2, 300, 400},
         PlacementShowState::Maximized},
        {"pixels per inch in hex",
         "PixelsPerInch=0x60\r\nNormPos=1,2,300,400\r\n",
         true,
         true,
         {1, 2, 300, 400},
         PlacementShowState::Normal},
        {"left equal to right",
         "NormPos=100,100,100,500\r\n",
         true,
         false,
         {100, 100, 100, 500},
         PlacementShowState::Normal},
        {"minmax alone counts as found", "MinMaxPos=1,2,3,4\r\nShowCmd=2\r\n", true, true, current,
         PlacementShowState::Minimized},
        {"fields default to the current rectangle",
         "NormPos=100\r\n",
         true,
         true,
         {100, 324, 1284, 926},
         PlacementShowState::Normal},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (!c.section.empty()) {
            // The header is written in mixed case, so the section is matched ignoring case.
            dir.write("p.ini", "[FormPlacement]\r\n" + c.section);
        }
        PlacementReading r = readWindowPlacement(ProfileFile(dir.file("p.ini")), currentRecord(), Screen);
        EXPECT_EQ(r.versionAccepted, c.versionAccepted) << c.what;
        EXPECT_EQ(r.positionApplies, c.positionApplies) << c.what;
        EXPECT_EQ(r.record.normalPosition, c.normal) << c.what;
        EXPECT_EQ(r.state, c.state) << c.what;
    }
}

TEST(PlacementValues, FlagsAndMinMaxPositionsAreReadWithTheirDefaults) {
    TempDir dir;
    PlacementRecord current = currentRecord();
    current.flags = 2;
    // With no Flags key the current flags, 2, are kept; MinMaxPos=7 sets only the first
    // coordinate, and the other three come out 0.
    ProfileFile file(dir.write("p.ini", "[formplacement]\r\nMinMaxPos=7\r\n"));
    PlacementReading r = readWindowPlacement(file, current, Screen);
    EXPECT_EQ(r.record.flags, 2);
    EXPECT_EQ(r.record.minPosition, (PlacementPoint{7, 0}));
    EXPECT_EQ(r.record.maxPosition, (PlacementPoint{0, 0}));

    // Flags read as hex, and spaces separate the MinMaxPos fields too.
    dir.write("p.ini", "[formplacement]\r\nFlags=0x1\r\nMinMaxPos=-32000 -32000 -4 -4\r\n");
    r = readWindowPlacement(file, current, Screen);
    EXPECT_EQ(r.record.flags, PlacementSetMinPosition);
    EXPECT_EQ(r.record.minPosition, (PlacementPoint{-32000, -32000}));
    EXPECT_EQ(r.record.maxPosition, (PlacementPoint{-4, -4}));
}

TEST(PlacementValues, AWriteProtectedFileFailsAtTheFirstWriteAndStaysUnchanged) {
    TempDir dir;
    const std::string before = "[formplacement]\r\nFormVersion=-1\r\n";
    ProfileFile file(dir.write("vurirazev.ini", before), PlacementFileName);
    // Read-only, so the first write fails, with the bare name in the message, and the old bytes
    // stay.
    chmod(file.path().c_str(), 0444);
    try {
        writeWindowPlacement(file, currentRecord(), Screen, false);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Unable to write to vurirazev.ini");
    }
    EXPECT_EQ(dir.read("vurirazev.ini"), before);
}

// A full disk, a failing device, a read-only file or folder: the save fails at its first write with the file's bare
// name, and the last save stays byte for byte. A folder that vanished is made again, as at the first save.
TEST(PlacementValues, ASaveThatMeetsADiskFaultLeavesTheLastSaveWhole) {
    // saved moves one pixel right on each round, so every save differs from the one before it.
    PlacementRecord saved = currentRecord();
    for (const DiskFault& fault : DiskFaults) {
        SCOPED_TRACE(fault.what);
        TempDir dir;
        const std::string folder = dir.file("config");
        ProfileFile file(folder + "/vurirazev.ini", PlacementFileName);
        writeWindowPlacement(file, saved, Screen, false);
        const std::string before = TempDir::readFile(file.path());
        saved.normalPosition.left += 1;

        fault.arm(folder, file.path());
        // When the folder is gone the save must succeed by creating it again, and a read after
        // disarming returns the new record.
        if (fault.removesFolder()) {
            writeWindowPlacement(file, saved, Screen, false);
            fault.disarm(folder, file.path());
            EXPECT_TRUE(readWindowPlacement(file, currentRecord(), Screen).record == saved);
            continue;
        }
        try {
            writeWindowPlacement(file, saved, Screen, false);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Unable to write to vurirazev.ini");
        }
        fault.disarm(folder, file.path());
        EXPECT_EQ(TempDir::readFile(file.path()), before);
        // Only the ini file may remain, so no temporary or partial file is left behind.
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"vurirazev.ini"});
    }
}

} // namespace
