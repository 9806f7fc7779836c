#include "transfer/TransferFile.h"

#include "app/Error.h"
#include "mapping/MappingList.h"
#include "report/SampleModel.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string Record(const std::string& body) {
    return "12345612955" + body + "  op\r\n";
}

TEST(TransferFile, WorkedExampleByteForByte) {
    TempDir dir;
    TComponents components;
    components.Add("%OXYGEN", {NoValue, 2.05});
    components.Add("BENZENE", {0.6, 0.8512});
    components.Add("TOLUENE", {1.0, 2.0});
    OperatorRecorder op;
    TransferOutcome outcome =
        WriteTransferFile(dir.File("varlodata.dat"), components, MappingList::FromBytes("%OXYGEN\tOX\r\nBENZENE\tBZ\r\n"),
                          MappingList::FromBytes("BENZENE\tBZ2\r\n"), "123456", "  op", op);
    EXPECT_FALSE(outcome.Refused);
    EXPECT_TRUE(outcome.AnyMapping);
    EXPECT_TRUE(op.Events.empty());
    EXPECT_EQ(dir.Read("varlodata.dat"), TempDir::ReadFile(VARLO_TRANSFER_DATA "worked-example.dat"));
}

TEST(TransferFile, ValuesBecomeSignAndNineDigitsOrAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double weight;
        double volume;
        std::string file;
        std::string log;
    };
    const Case cases[] = {
        {0.0, NoValue, Record("WWT  -000000000"), ""},
        {-0.00004, NoValue, Record("WWT  -000000000"), ""},
        {0.00004, NoValue, Record("WWT  +000000000"), ""},
        {-1.5, NoValue, Record("WWT  -000015000"), ""},
        {0.00125, NoValue, Record("WWT  +000000013"), ""}, // the double lies just above 0.00125
        {0.03125, NoValue, Record("WWT  +000000312"), ""}, // an exact half goes to the even neighbour
        {0.09375, NoValue, Record("WWT  +000000938"), ""},
        {99999.9999, NoValue, Record("WWT  +999999999"), ""},
        {100000.0, NoValue, "", "Illegal weight 1000000000"},
        {-100000.0, NoValue, "", "Illegal weight 1000000000"},
        {NoValue, 100000.0, "", "Illegal volume 1000000000"},
        {inf, NoValue, "", "Illegal weight infinite"},
        {NoValue, -inf, "", "Illegal volume infinite"},
        {std::nan(""), NoValue, "", "Illegal weight not a number"},
        {1.0, 2.0, Record("WWT  +000010000") + Record("LWT  +000020000"), ""},
        {1.0, inf, Record("WWT  +000010000"), "Illegal volume infinite"},
    };
    TempDir dir;
    MappingList fieldMap = MappingList::FromBytes("BENZENE\tWT\r\n");
    MappingList none;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << ", volume " << c.volume);
        TComponents components;
        components.Add("BENZENE", {c.volume, c.weight});
        OperatorRecorder op;
        TransferOutcome outcome =
            WriteTransferFile(dir.File("varlodata.dat"), components, fieldMap, none, "123456", "  op", op);
        EXPECT_EQ(dir.Read("varlodata.dat"), c.file);
        EXPECT_EQ(outcome.Refused, !c.log.empty());
        EXPECT_EQ(op.Log, c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
    }
}

TEST(TransferFile, HugeValueIsRefusedWithAllItsDigits) {
    TempDir dir;
    TComponents components;
    components.Add("BENZENE", {NoValue, 1e300});
    OperatorRecorder op;
    TransferOutcome outcome = WriteTransferFile(dir.File("varlodata.dat"), components,
                                                MappingList::FromBytes("BENZENE\tWT\r\n"), MappingList(), "123456",
                                                "  op", op);
    EXPECT_TRUE(outcome.Refused);
    ASSERT_EQ(op.Log.size(), 1u);
    const std::string prefix = "Illegal weight 10000000000000000";
    EXPECT_EQ(op.Log[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(op.Log[0].size(), std::string("Illegal weight ").size() + 305);
    EXPECT_EQ(op.Log[0].find_first_not_of("0123456789", 15), std::string::npos);
}

TEST(TransferFile, TargetNamesOxygenAndOrderOfRecords) {
    TempDir dir;
    TComponents components;
    components.Add("TOLUENE", {NoValue, 3.0});
    components.Add("%OXYGEN", {NoValue, 0.8});
    components.Add("BENZENE", {0.5, 1.0});
    MappingList fieldMap = MappingList::FromBytes("%oxygen\tOX\r\nbenzene\tB\r\nTOLUENE\tSIXCHR\r\n");
    MappingList fieldMap2 = MappingList::FromBytes("%OXYGEN\tOX2\r\n");
    OperatorRecorder op;
    TransferOutcome outcome =
        WriteTransferFile(dir.File("varlodata.dat"), components, fieldMap, fieldMap2, "123456", "  op", op);
    EXPECT_FALSE(outcome.Refused);
    EXPECT_TRUE(outcome.AnyMapping);
    EXPECT_EQ(dir.Read("varlodata.dat"), Record("BOX  +000008000")   // first list: "B" for the oxygen value
                                             + Record("WOX2 +000008000") // second list: "W"
                                             + Record("WB   +000010000") + Record("LB   +000005000")
                                             + Record("WSIXCHR+000030000")); // never shortened: 32 characters
}

TEST(TransferFile, EmptyFileWithOrWithoutMapping) {
    TempDir dir;
    TComponents components;
    components.Add("BENZENE", TVolumeAndWeight::Absent());
    components.Add("TOLUENE", {1.0, 2.0});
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
        dir.Write("varlodata.dat", "old records\r\n");
        OperatorRecorder op;
        TransferOutcome outcome = WriteTransferFile(dir.File("varlodata.dat"), components,
                                                    MappingList::FromBytes(c.fieldMap), MappingList(), "123456",
                                                    "  op", op);
        EXPECT_FALSE(outcome.Refused);
        EXPECT_EQ(outcome.AnyMapping, c.anyMapping);
        EXPECT_TRUE(std::filesystem::exists(dir.File("varlodata.dat")));
        EXPECT_EQ(dir.Read("varlodata.dat"), "");
        EXPECT_TRUE(op.Events.empty());
    }
}

TEST(TransferFile, RefusalInTheThirdRecordKeepsTheFirstTwo) {
    TempDir dir;
    TComponents components;
    components.Add("A", {2.0, 1.0});
    components.Add("B", {NoValue, 1e6});
    components.Add("C", {NoValue, 1.0});
    OperatorRecorder op;
    TransferOutcome outcome =
        WriteTransferFile(dir.File("varlodata.dat"), components, MappingList::FromBytes("A\tA\r\nB\tB\r\nC\tC\r\n"),
                          MappingList(), "123456", "  op", op);
    EXPECT_TRUE(outcome.Refused);
    EXPECT_EQ(op.Log, std::vector<std::string>{"Illegal weight 10000000000"});
    EXPECT_EQ(dir.Read("varlodata.dat"), Record("WA   +000010000") + Record("LA   +000020000"));
}

TEST(TransferFile, WriteFailureIsAnErrorNamingTheFile) {
    TempDir dir;
    TComponents components;
    components.Add("A", {2.0, 1.0});
    MappingList fieldMap = MappingList::FromBytes("A\tA\r\n");
    OperatorRecorder op;

    std::filesystem::create_directory(dir.File("varlodata.dat"));
    try {
        WriteTransferFile(dir.File("varlodata.dat"), components, fieldMap, MappingList(), "123456", "  op", op);
        ADD_FAILURE() << "no error for a folder at the path";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("varlodata.dat")), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
    }

    TempDir readOnly;
    readOnly.Write("varlodata.dat", "old records\r\n");
    chmod(readOnly.Dir().c_str(), 0555);
    EXPECT_THROW(WriteTransferFile(readOnly.File("varlodata.dat"), components, fieldMap, MappingList(), "123456",
                                   "  op", op),
                 Error);
    EXPECT_EQ(readOnly.Read("varlodata.dat"), "old records\r\n");
    EXPECT_TRUE(op.Events.empty());
}

} // namespace
