/*
 * Tests writeTransferFile, which turns a ComponentList and two mapping lists into fixed-width
 * records in a transfer file. The checks cover the worked example byte for byte against a
 * reference file, the sign-and-nine-digit value format and the values it refuses, target names and
 * record order, an emptied file, a refusal partway through that keeps the earlier records, and
 * write failures thrown as Error that leave the old file and its folder unchanged.
 */
#include "transfer/TransferFile.h"

#include "base/Error.h"
#include "mapping/MappingList.h"
#include "report/Sample.h"
#include "support/DiskFault.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Expected bytes of one record for sample "123456" and operator "  op": a fixed prefix, the body,
// the operator field and CR LF.
std::string record(const std::string& body) {
    return "12345612955" + body + "  op\r\n";
}

TEST(TransferFile, WorkedExampleByteForByte) {
    TempDir dir;
    ComponentList components;
    components.add("%OXYGEN", {NoValue, 2.05});
    components.add("BENZENE", {0.6, 0.8512});
    components.add("TOLUENE", {1.0, 2.0});
    OperatorRecorder op;
    TransferOutcome outcome = writeTransferFile(dir.file("varlodata.dat"), components,
                                                MappingList::fromBytes("%OXYGEN\tOX\r\nBENZENE\tBZ\r\n"),
                                                MappingList::fromBytes("BENZENE\tBZ2\r\n"), "123456", "  op", op);
    EXPECT_FALSE(outcome.refused);
    EXPECT_TRUE(outcome.anyMapping);
    EXPECT_TRUE(op.events.empty());
    // The reference file sits in the folder named by VARLO_TRANSFER_DATA and must match to the
    // byte.
    EXPECT_EQ(dir.read("varlodata.dat"), TempDir::readFile(VARLO_TRANSFER_DATA "worked-example.dat"));
}

TEST(TransferFile, ValuesBecomeSignAndNineDigitsOrAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double weight;
        double volume;
        std::string file;
        std::string log;
    };
    // Bodies are "W" for weight or "L" for volume, the target padded to four characters, then a
    // sign and the value times 10000 rounded to nine digits: 1.5 gives 15000, written "+000015000"
    // with a minus instead for -1.5. Zero, and negatives that round to zero, carry "-"; 0.00004
    // keeps "+". A scaled value of ten digits is refused and logged without its sign, for example
    // 100000.0 or -100000.0 as "1000000000".
    const Case cases[] = {
        {0.0, NoValue, record("WWT  -000000000"), ""},
        {-0.00004, NoValue, record("WWT  -000000000"), ""},
        {0.00004, NoValue, record("WWT  +000000000"), ""},
        {-1.5, NoValue, record("WWT  -000015000"), ""},
        {0.00125, NoValue, record("WWT  +000000013"), ""}, // the double lies just above 0.00125
        {0.03125, NoValue, record("WWT  +000000312"), ""}, // an exact half goes to the even neighbour
        {0.09375, NoValue, record("WWT  +000000938"), ""},
        {99999.9999, NoValue, record("WWT  +999999999"), ""},
        {100000.0, NoValue, "", "Illegal weight 1000000000"},
        {-100000.0, NoValue, "", "Illegal weight 1000000000"},
        {NoValue, 100000.0, "", "Illegal volume 1000000000"},
        {inf, NoValue, "", "Illegal weight infinite"},
        {NoValue, -inf, "", "Illegal volume infinite"},
        {std::nan(""), NoValue, "", "Illegal weight not a number"},
        {1.0, 2.0, record("WWT  +000010000") + record("LWT  +000020000"), ""},
        {1.0, inf, record("WWT  +000010000"), "Illegal volume infinite"},
    };
    TempDir dir;
    MappingList fieldMap = MappingList::fromBytes("BENZENE\tWT\r\n");
    MappingList none;
    // Every case rewrites the same path, so the file read back holds only that case's records.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << ", volume " << c.volume);
        ComponentList components;
        // The pair is volume first, weight second, so c.volume goes in front.
        components.add("BENZENE", {c.volume, c.weight});
        OperatorRecorder op;
        TransferOutcome outcome =
            writeTransferFile(dir.file("varlodata.dat"), components, fieldMap, none, "123456", "  op", op);
        EXPECT_EQ(dir.read("varlodata.dat"), c.file);
        EXPECT_EQ(outcome.refused, !c.log.empty());
        EXPECT_EQ(op.log, c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    }
}

TEST(TransferFile, HugeValueIsRefusedWithAllItsDigits) {
    TempDir dir;
    ComponentList components;
    // Weight 1e300 scaled by 10000 is 1e304, a 1 followed by 304 zeros, so the log holds all 305
    // digits rather than an exponent form.
    components.add("BENZENE", {NoValue, 1e300});
    OperatorRecorder op;
    TransferOutcome outcome =
        writeTransferFile(dir.file("varlodata.dat"), components, MappingList::fromBytes("BENZENE\tWT\r\n"),
                          MappingList(), "123456", "  op", op);
    EXPECT_TRUE(outcome.refused);
    ASSERT_EQ(op.log.size(), 1u);
    const std::string prefix = "Illegal weight 10000000000000000";
    EXPECT_EQ(op.log[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(op.log[0].size(), std::string("Illegal weight ").size() + 305);
    EXPECT_EQ(op.log[0].find_first_not_of("0123456789", 15), std::string::npos);
}

TEST(TransferFile, TargetNamesOxygenAndOrderOfRecords) {
    TempDir dir;
    ComponentList components;
    components.add("TOLUENE", {NoValue, 3.0});
    components.add("%OXYGEN", {NoValue, 0.8});
    components.add("BENZENE", {0.5, 1.0});
    // Names match regardless of case ("%oxygen", "benzene"). The expected records follow the
    // mapping list's order (oxygen, benzene, toluene), not the order the components were added in.
    MappingList fieldMap = MappingList::fromBytes("%oxygen\tOX\r\nbenzene\tB\r\nTOLUENE\tSIXCHR\r\n");
    MappingList fieldMap2 = MappingList::fromBytes("%OXYGEN\tOX2\r\n");
    OperatorRecorder op;
    TransferOutcome outcome =
        writeTransferFile(dir.file("varlodata.dat"), components, fieldMap, fieldMap2, "123456", "  op", op);
    EXPECT_FALSE(outcome.refused);
    EXPECT_TRUE(outcome.anyMapping);
    EXPECT_EQ(dir.read("varlodata.dat"), record("BOX  +000008000")       // first list: "B" for the oxygen value
                                             + record("WOX2 +000008000") // second list: "W"
                                             + record("WB   +000010000") + record("LB   +000005000") +
                                             record("WSIXCHR+000030000")); // never shortened: 32 characters
}

TEST(TransferFile, EmptyFileWithOrWithoutMapping) {
    TempDir dir;
    ComponentList components;
    // BENZENE is mapped but has no values, so it writes no records.
    components.add("BENZENE", VolumeAndWeight::absent());
    components.add("TOLUENE", {1.0, 2.0});
    struct Case {
        const char* what;
        const char* fieldMap;
        bool anyMapping;
    };
    const Case cases[] = {
        {"mapped components without values", "BENZENE\tBZ\r\n", true},
        {"nothing mapped", "XYLENE\tXY\r\nTOLUENE\t\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An old file is written first so the check below shows it is truncated to empty rather
        // than left alone or deleted.
        dir.write("varlodata.dat", "old records\r\n");
        OperatorRecorder op;
        TransferOutcome outcome =
            writeTransferFile(dir.file("varlodata.dat"), components, MappingList::fromBytes(c.fieldMap), MappingList(),
                              "123456", "  op", op);
        EXPECT_FALSE(outcome.refused);
        EXPECT_EQ(outcome.anyMapping, c.anyMapping);
        EXPECT_TRUE(std::filesystem::exists(dir.file("varlodata.dat")));
        EXPECT_EQ(dir.read("varlodata.dat"), "");
        EXPECT_TRUE(op.events.empty());
    }
}

TEST(TransferFile, RefusalInTheThirdRecordKeepsTheFirstTwo) {
    TempDir dir;
    ComponentList components;
    components.add("A", {2.0, 1.0});
    // Weight 1e6 scales to 1e10, eleven digits, so B's weight, the third record after A's two, is
    // refused and C is never reached.
    components.add("B", {NoValue, 1e6});
    components.add("C", {NoValue, 1.0});
    OperatorRecorder op;
    TransferOutcome outcome =
        writeTransferFile(dir.file("varlodata.dat"), components, MappingList::fromBytes("A\tA\r\nB\tB\r\nC\tC\r\n"),
                          MappingList(), "123456", "  op", op);
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(op.log, std::vector<std::string>{"Illegal weight 10000000000"});
    EXPECT_EQ(dir.read("varlodata.dat"), record("WA   +000010000") + record("LA   +000020000"));
}

TEST(TransferFile, WriteFailureIsAnErrorNamingTheFile) {
    TempDir dir;
    ComponentList components;
    components.add("A", {2.0, 1.0});
    MappingList fieldMap = MappingList::fromBytes("A\tA\r\n");
    OperatorRecorder op;

    // A folder at the file's path makes creating the file fail; the Error text must name the path
    // and the system's reason.
    std::filesystem::create_directory(dir.file("varlodata.dat"));
    try {
        writeTransferFile(dir.file("varlodata.dat"), components, fieldMap, MappingList(), "123456", "  op", op);
        ADD_FAILURE() << "no error for a folder at the path";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("varlodata.dat")), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }

    TempDir readOnly;
    readOnly.write("varlodata.dat", "old records\r\n");
    // A folder without write permission keeps the old file intact; TempDir restores the permission
    // when it removes the folder.
    chmod(readOnly.dir().c_str(), 0555);
    EXPECT_THROW(
        writeTransferFile(readOnly.file("varlodata.dat"), components, fieldMap, MappingList(), "123456", "  op", op),
        Error);
    // The refusal happens before the old file is touched, so its content is still the earlier
    // content.
    EXPECT_EQ(readOnly.read("varlodata.dat"), "old records\r\n");
    EXPECT_TRUE(op.events.empty());
}

// A full disk, a failing device, a read-only file or folder, a vanished folder: an error naming the file and the
// reason, the last transmission's file whole, and no temporary file left.
TEST(TransferFile, ADiskFaultLeavesTheOldFileWhole) {
    ComponentList components;
    components.add("A", {2.0, 1.0});
    MappingList fieldMap = MappingList::fromBytes("A\tA\r\n");
    const std::string old = record("WOLD +000010000");
    for (const DiskFault& fault : DiskFaults) {
        SCOPED_TRACE(fault.what);
        TempDir dir;
        const std::string folder = dir.file("app");
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/varlodata.dat";
        // This is the file from the last transmission, which every fault must leave as it is.
        std::ofstream(path, std::ios::binary) << old;
        OperatorRecorder op;

        fault.arm(folder, path);
        try {
            writeTransferFile(path, components, fieldMap, MappingList(), "123456", "  op", op);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // The message names the path in double quotes and ends with the fault's own reason.
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + path + "\". " + fault.reason);
        }
        fault.disarm(folder, path);
        EXPECT_TRUE(op.events.empty());
        if (fault.removesFolder()) {
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        EXPECT_EQ(TempDir::readFile(path), old);
        // Only the old file remains, so no temporary file from the failed write is left in the
        // folder.
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"varlodata.dat"});
    }
}

} // namespace
