/*
 * Tests the transmit preview by building it from a report, two mapping lists and an archive folder
 * laid out in a temporary folder, and checking its records, verdict and warnings against what
 * writeTransferFile produces for the same inputs. Fixture holds the inputs as bytes. Loaded writes
 * them out, reads them with the program's own readers, and fills a PreviewInputs whose pointers
 * lead into Loaded's members, so `in` is only usable while its Loaded lives. Warning cases pair a
 * fixture that must warn with a near miss that must not. Later tests cover refusals, writing
 * nothing, and saving the records away from the transfer file.
 */
#include "preview/TransmitPreview.h"

#include "base/Error.h"
#include "mapping/MappingList.h"
#include "preview/RecordsFile.h"
#include "report/ReportReader.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"
#include "transfer/TransferFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A report, the two mapping files and the archive folder, set up in a temporary folder and read by the
// program's own readers.
struct Fixture {
    // Report bytes, written to report.txt and read by loadReport.
    std::string report;
    // Bytes of the first mapping list, the one warnings call Fields.txt; fields2 is the second,
    // Fields2.txt.
    std::string fields;
    std::string fields2 = "";
    std::string sampleNumber = "";                   // the box as the operator left it; empty: as the reader set it
    std::map<std::string, std::string> archive = {}; // file name -> bytes; "=" stands for the report's bytes
};

class Loaded {
public:
    // The archive folder is created even when the fixture lists no archive files, so copyToDir
    // always names an existing folder that the warning test can iterate.
    explicit Loaded(const Fixture& f) {
        const std::string path = m_dir.write("report.txt", f.report);
        OperatorRecorder op;
        ReportLoad load = loadReport(path, op);
        m_sample = std::move(load.sample);
        const std::string box = load.sampleNumberText.value_or("");
        m_fieldMap = MappingList::fromBytes(f.fields);
        m_fieldMap2 = MappingList::fromBytes(f.fields2);
        std::filesystem::create_directory(m_dir.file("archive"));
        for (const auto& [name, bytes] : f.archive) {
            m_dir.write("archive/" + name, bytes == "=" ? f.report : bytes);
        }
        // `in` points into m_sample and the two mapping lists owned by this object, not into the
        // fixture.
        in.sample = m_sample.get();
        in.fieldMap = &m_fieldMap;
        in.fieldMap2 = &m_fieldMap2;
        // A fixture's sampleNumber replaces the box. For example, " 12345 " stands in for the
        // "123456" read from LIMSID.
        in.sampleNumberText = f.sampleNumber.empty() ? box : f.sampleNumber;
        in.copyToDir = m_dir.file("archive");
        in.reportPath = path;
    }

    // What the transfer file writer puts into "varlodata.dat" for the same inputs, and what it logs.
    std::pair<std::string, std::vector<std::string>> writtenFile() const {
        OperatorRecorder op;
        // Writes the real transfer file with the preview's operator tag, so its bytes can equal
        // the preview's fileBytes.
        writeTransferFile(m_dir.file("varlodata.dat"), m_sample->components, m_fieldMap, m_fieldMap2,
                          in.sampleNumberText, PreviewOperatorTag, op);
        // The log holds what the writer told the operator, and stays empty when no value was
        // refused.
        return {m_dir.read("varlodata.dat"), op.log};
    }

    const TempDir& dir() const { return m_dir; }

    PreviewInputs in;

private:
    TempDir m_dir;
    std::unique_ptr<Sample> m_sample;
    MappingList m_fieldMap;
    MappingList m_fieldMap2;
};

std::string fileText(const std::string& path) {
    return TempDir::readFile(path);
}

// Braces fill report, fields and fields2 in that order. sampleNumber and archive keep their empty
// defaults.
Fixture exampleFixture() {
    return {fileText(VARLO_EXAMPLES "report-123456.txt"), fileText(VARLO_EXAMPLES "Fields.txt"),
            fileText(VARLO_EXAMPLES "Fields2.txt")};
}

// Flattens warnings to "kind-number: text" so that failure messages show every warning.
std::vector<std::string> kindsOf(const TransmitPreview& p) {
    std::vector<std::string> kinds;
    for (const auto& w : p.warnings) {
        kinds.push_back(std::to_string(static_cast<int>(w.kind)) + ": " + w.text.bytes());
    }
    return kinds;
}

TEST(TransmitPreview, ExampleReportGivesTheWritersRecordsReadBackAndNoWarning) {
    Loaded loaded(exampleFixture());
    const TransmitPreview p = buildTransmitPreview(loaded.in);

    const auto [file, log] = loaded.writtenFile();
    EXPECT_EQ(p.fileBytes, file);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(p.verdict, PreviewVerdict::upload);
    // The archive copy is named after the sample number with ".csv", inside copyToDir.
    EXPECT_EQ(p.verdictText.bytes(), "Transmit would upload 14 records and copy the report to " +
                                         loaded.dir().file("archive/123456.csv") + ".");
    EXPECT_TRUE(p.warnings.empty()) << testing::PrintToString(kindsOf(p));

    // The sample's report rows, the lines of both mapping files and the records they make.
    EXPECT_EQ(p.componentCount, 38u);
    // Counts mapping lines, not records: these 8 lines give the 14 records below.
    EXPECT_EQ(p.mappedInFieldMap, 6u);
    EXPECT_EQ(p.mappedInFieldMap2, 2u);
    EXPECT_EQ(p.refusedCount, 0u);
    ASSERT_EQ(p.records.size(), 14u);

    std::string joined;
    for (const PreviewRecord& r : p.records) {
        joined += r.text + "\r\n";
        SCOPED_TRACE(r.text);
        // Each record is 30 characters, and each one ends with CRLF in the file, which is why
        // joined must equal fileBytes.
        EXPECT_EQ(r.text.size(), 30u);
        EXPECT_EQ(r.sampleNumber, "123456");
        EXPECT_EQ(r.systemCode, "12955");
        EXPECT_EQ(r.operatorTag, "????");
        const VolumeAndWeight& v =
            loaded.in.sample->components.value(static_cast<size_t>(loaded.in.sample->components.indexOf(r.component)));
        // 'L' records carry the volume; every other kind, 'B' included, carries the weight.
        const double expected = r.kind == 'L' ? v.volume : v.weight;
        EXPECT_NEAR(r.value, expected, 0.00005);
        EXPECT_EQ(r.sign, expected > 0 ? '+' : '-');
        const std::string target = (r.secondList ? loaded.in.fieldMap2 : loaded.in.fieldMap)->value(r.component);
        // Targets are blank-padded to four characters, for example "BZ" becomes "BZ  ".
        EXPECT_EQ(r.target, target + std::string(4 - target.size(), ' '));
        EXPECT_EQ(r.kind == 'B', r.component == "%OXYGEN" && !r.secondList);
    }
    EXPECT_EQ(joined, p.fileBytes);
    EXPECT_EQ(p.records[0].text, "12345612955BOXY +000018500????");
    EXPECT_EQ(p.records[0].component, "%OXYGEN");
    EXPECT_DOUBLE_EQ(p.records[0].value, 1.85);
}

// The smallest report header that gives the sample number 123456 and a component table.
const std::string Head = "LIMSID,123456\r\nCOMPONENTS\r\nNAME,GROUP,WEIGHT,VOLUME\r\n";
const std::string Benzene = "BENZENE,AROM.,0.6000,0.5000\r\n"; // the row "C6 Aromatics"
const std::string Toluene = "TOLUENE,AROM.,6.2210,5.2030\r\n"; // the row "C7 Aromatics"
const std::string Summary = "SUMMARY GROUP\r\nGROUP,WEIGHT,VOLUME\r\n";
// A mapping line is the component name, a tab, and the target.
const std::string MapBenzene = "C6 Aromatics\tBZ\r\n";

// `rows` are the names the warning must point at. `textPart` must occur in its text.
struct WarningCase {
    const char* what;
    PreviewWarningKind kind;
    Fixture with;    // shows the warning
    Fixture without; // a near miss that must not
    std::vector<std::string> rows;
    std::string textPart;
    size_t count = 1; // warnings of this kind on the fixture that has it
};

TEST(TransmitPreview, EachWarningOnAFixtureThatHasItAndNotOnItsNearMiss) {
    // Fixes the time zone so that the file time set on archive files below prints the same on
    // every machine, matching the expected texts.
    setenv("TZ", "UTC", 1);
    tzset();
    // Each near miss sits just past the warning's edge. 99999.9999 still fits a record where
    // 100000 is refused. An unmapped TOLUENE of 1E9 is never written, while a mapped one is
    // refused as 1E9 × 10000 = 10000000000000. A PARAF. row read after both paraffin rows is not
    // compared too early. A target of "B Z " is exactly four characters.
    const WarningCase cases[] = {
        {"empty transmission: nothing mapped",
         PreviewWarningKind::emptyTransmission,
         {Head + Benzene, "XYLENE\tXY\r\n"},
         {Head + Benzene, MapBenzene},
         {},
         "Nothing would be written: no component of this report is mapped."},
        {"empty transmission: the first value is refused",
         PreviewWarningKind::emptyTransmission,
         {Head + "BENZENE,AROM.,100000,0.5\r\n", MapBenzene},
         {Head + "BENZENE,AROM.,99999.9999,0.5\r\n", MapBenzene},
         {"C6 Aromatics"},
         "the first value is refused"},
        {"already transmitted, the same report",
         PreviewWarningKind::alreadyTransmitted,
         {Head + Benzene, MapBenzene, "", "", {{"123456.csv", "="}}},
         {Head + Benzene, MapBenzene, "", "", {{"654321.csv", "="}, {"123456.csv.bak", "="}}},
         {},
         "123456.csv was written 2026-01-02 03:04:05 and is byte-identical to this report"},
        {"already transmitted, another report",
         PreviewWarningKind::alreadyTransmitted,
         {Head + Benzene, MapBenzene, "", " 12345 ", {{" 12345 .csv", "LIMSID,12345\r\n"}}},
         {Head + Benzene, MapBenzene, "", "123457", {{" 12345 .csv", "LIMSID,12345\r\n"}}},
         {},
         " 12345 .csv was written 2026-01-02 03:04:05 and differs from this report"},
        {"a value too large for a record",
         PreviewWarningKind::valueTooLarge,
         {Head + Benzene + "TOLUENE,AROM.,1E9,-0.5\r\n", MapBenzene + "C7 Aromatics\tTOL\r\n"},
         {Head + Benzene + "TOLUENE,AROM.,1E9,99999.9999\r\n", MapBenzene},
         {"C7 Aromatics"},
         "Too large for a record: the weight 1000000000.0000 of \"C7 Aromatics\" (Illegal weight 10000000000000)."},
        {"a negative value",
         PreviewWarningKind::negativeValue,
         {Head + "BENZENE,AROM.,0.6,-0.0001\r\n", MapBenzene},
         {Head + "BENZENE,AROM.,0,-0\r\n" + Summary + "TOTAL AROMATICS,2.5,\"WT%\"\r\n%OXYGEN,0\r\n", MapBenzene},
         {"C6 Aromatics"},
         "Negative volume -0.0001 of \"C6 Aromatics\"; it would be transmitted."},
        {"a group total over a row read twice",
         PreviewWarningKind::totalMismatch,
         {Head + Benzene + Benzene, MapBenzene},
         {Head + Benzene + "C6 OTHER,NAPHT.,0.1,0.1\r\n", MapBenzene},
         {"C6_TOTAL", "C6 Aromatics"},
         "Group total \"C6_TOTAL\" does not match its rows: weight 1.2000 against 0.6000, volume 1.0000 against "
         "0.5000 summed from C6 Aromatics.",
         2}, // and its bucket C>=6_TOTAL
        {"the report's own group total",
         PreviewWarningKind::totalMismatch,
         {Head + Benzene + "GROUP TOTALS\r\nGROUP,WEIGHT,VOLUME\r\nC6,0.6100,0.5000\r\n", MapBenzene},
         // Rounded rows and a total rounded from the unrounded values differ within rounding.
         {Head + Benzene + "C6 OTHER,NAPHT.,0.3000,0.1000\r\n" +
              "GROUP TOTALS\r\nGROUP,WEIGHT,VOLUME\r\nC6,0.9001,0.6001\r\n",
          MapBenzene},
         {"C6", "C6_TOTAL"},
         "The report's own total \"C6\" does not match \"C6_TOTAL\" summed by the program: weight 0.6100 against "
         "0.6000."},
        {"paraffins summed before all their rows were read",
         PreviewWarningKind::totalMismatch,
         {Summary + "N-PAR.,2.0,1.0\r\nPARAF.,0,0\r\nI-PAR.,4.0,3.0\r\n", "PARAF.\tPARA\r\n"},
         {Summary + "N-PAR.,2.0,1.0\r\nI-PAR.,4.0,3.0\r\nPARAF.,0,0\r\n", "PARAF.\tPARA\r\n"},
         {"PARAF.", "N-PAR.", "I-PAR."},
         "\"PARAF.\" does not match the paraffin rows: weight 2.0000 against 6.0000, volume 1.0000 against 4.0000"},
        {"one target, two components",
         PreviewWarningKind::sharedTarget,
         {Head + Benzene + Toluene, MapBenzene, "C7 Aromatics\tBZ \r\n"},
         {Head + Benzene + Toluene, MapBenzene + "C7 Aromatics\tBZ7\r\n", MapBenzene},
         {"C6 Aromatics", "C7 Aromatics"},
         "target \"BZ\" would get values of C6 Aromatics (Fields.txt), C7 Aromatics (Fields2.txt)."},
        {"mapped but not in the report",
         PreviewWarningKind::mappedButAbsent,
         // The second XYLENE line of Fields.txt is never looked up, so it is not named.
         {Head + Benzene, MapBenzene + "XYLENE\tXY\r\nXylene\tXZ\r\n", "xylene\tXY2\r\n"},
         {Head + Benzene, MapBenzene + "XYLENE\t\r\nXYLENE=XY\r\nc6 aromatics\tB2\r\n", "C6 AROMATICS\tBZ2\r\n"},
         {"XYLENE"},
         "Mapped but not in this report: \"XYLENE\" (target \"XY\" in Fields.txt, \"XY2\" in Fields2.txt); the lab "
         "system gets no value for it."},
        {"a target longer than 4 characters",
         PreviewWarningKind::recordLength,
         {Head + Benzene, "C6 Aromatics\tBENZOL\r\n"},
         {Head + Benzene, "C6 Aromatics\tB Z \r\n"},
         {"C6 Aromatics"},
         "its records are 32 characters long instead of 30"},
        {"a sample number with a blank",
         PreviewWarningKind::recordLength,
         {Head + Benzene, MapBenzene, "", " 123456"},
         {Head + Benzene, MapBenzene, "", " 12345"},
         {},
         "every record is 31 characters long instead of 30"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is built twice, first with the warning fixture, then with the near miss.
        for (bool shows : {true, false}) {
            Loaded loaded(shows ? c.with : c.without);
            for (const auto& entry : std::filesystem::directory_iterator(loaded.in.copyToDir)) {
                // Sets both access and modification time of every archive file to one fixed value,
                // so "was written …" texts are predictable.
                const struct timespec times[2] = {{1767323045, 0}, {1767323045, 0}};
                utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
            }
            const TransmitPreview p = buildTransmitPreview(loaded.in);
            // Whatever the preview warns about, its records are the writer's.
            EXPECT_EQ(p.fileBytes, loaded.writtenFile().first);

            std::vector<const PreviewWarning*> found;
            for (const PreviewWarning& w : p.warnings) {
                if (w.kind == c.kind) {
                    found.push_back(&w);
                }
            }
            if (!shows) {
                // gtest evaluates the streamed message only on failure, so front() is reached only
                // when found is not empty.
                EXPECT_TRUE(found.empty()) << "near miss warned: " << found.front()->text.bytes();
                continue;
            }
            // Counts warnings of this kind only; warnings of other kinds may also appear.
            EXPECT_EQ(found.size(), c.count) << testing::PrintToString(kindsOf(p));
            const PreviewWarning* match = nullptr;
            // If several warnings match, the last one is checked for rows.
            for (const PreviewWarning* w : found) {
                if (w->text.bytes().find(c.textPart) != std::string::npos) {
                    match = w;
                }
            }
            // A failed ASSERT leaves the whole test, so the remaining cases are not run.
            ASSERT_NE(match, nullptr) << testing::PrintToString(kindsOf(p));
            EXPECT_EQ(match->rows, c.rows);
        }
    }
}

TEST(TransmitPreview, SaysWhatTransmitWouldDoInsteadOfUploading) {
    struct Case {
        const char* what;
        Fixture fixture;
        PreviewVerdict verdict;
        std::string message;
        size_t records;
        size_t refused;
    };
    // Records and refusals are counted as the writer makes them even when the verdict is a
    // refusal. In the second case the sample-number verdict wins over the refused volume 100000.
    const Case cases[] = {
        {"a sample number of 5 characters",
         {Head + Benzene, MapBenzene, "", "12345 "},
         PreviewVerdict::sampleNumberRefused,
         "Length of sample # must be 6",
         2,
         0},
        // The sample number is checked first, as Transmit does before its login.
        {"a bad sample number and a refused value",
         {"LIMSID,1234\r\nCOMPONENTS\r\nNAME,GROUP,WEIGHT,VOLUME\r\nBENZENE,AROM.,1,100000\r\n", MapBenzene},
         PreviewVerdict::sampleNumberRefused,
         "Length of sample # must be 6",
         1,
         1},
        {"two values too large",
         {Head + Benzene + "TOLUENE,AROM.,1E9,1E10\r\n", MapBenzene + "C7 Aromatics\tTOL\r\n"},
         PreviewVerdict::valueRefused,
         "Illegal weight 10000000000000",
         2,
         2},
        {"nothing mapped",
         {Head + Benzene, "TOLUENE\tTOL\r\nC6 Aromatics\t\r\n"},
         PreviewVerdict::nothingMapped,
         "Click field table to indicate the fields to be transmitted",
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded loaded(c.fixture);
        const TransmitPreview p = buildTransmitPreview(loaded.in);
        EXPECT_EQ(p.verdict, c.verdict);
        EXPECT_EQ(p.transmitMessage, c.message);
        EXPECT_NE(p.verdictText.bytes().find(c.message), std::string::npos) << p.verdictText.bytes();
        EXPECT_EQ(p.records.size(), c.records);
        EXPECT_EQ(p.refusedCount, c.refused);
        const auto [file, log] = loaded.writtenFile();
        EXPECT_EQ(p.fileBytes, file);
        // Only a refused value makes the writer log, and then it logs exactly the message that
        // Transmit would show.
        if (c.verdict == PreviewVerdict::valueRefused) {
            EXPECT_EQ(log, std::vector<std::string>{c.message});
        }
    }

    // Default inputs carry no sample, and that alone gives the noSample verdict.
    PreviewInputs none;
    EXPECT_EQ(buildTransmitPreview(none).verdict, PreviewVerdict::noSample);
}

TEST(TransmitPreview, ReadsNothingItCannotAndWritesNothing) {
    Fixture f = exampleFixture();
    f.archive = {{"123456.csv", "="}};
    Loaded loaded(f);
    // The report went away after it was loaded: the archive copy cannot be compared, and no error escapes.
    std::filesystem::remove(loaded.in.reportPath);
    // The archive copy's time and bytes are taken before the preview, to prove the preview leaves
    // them untouched.
    const auto before = std::filesystem::last_write_time(loaded.dir().file("archive/123456.csv"));
    const TransmitPreview p = buildTransmitPreview(loaded.in);
    ASSERT_EQ(p.warnings.size(), 1u);
    EXPECT_NE(p.warnings[0].text.bytes().find("could not be compared with this report: Cannot open file"),
              std::string::npos)
        << p.warnings[0].text.bytes();
    // The preview compares and reports but never creates the transfer file.
    EXPECT_FALSE(std::filesystem::exists(loaded.dir().file("varlodata.dat")));
    EXPECT_EQ(std::filesystem::last_write_time(loaded.dir().file("archive/123456.csv")), before);
    EXPECT_EQ(TempDir::readFile(loaded.dir().file("archive/123456.csv")), f.report);
}

TEST(TransmitPreview, SavesTheRecordsAnywhereButOverTheTransferFile) {
    TempDir dir;
    const std::string transfer = dir.write("varlodata.dat", "last transmission\r\n");
    std::filesystem::create_directory(dir.file("sub"));
    // One link resolves to the existing transfer file. The other points at a file that does not
    // exist yet.
    std::filesystem::create_symlink(transfer, dir.file("link.dat"));
    std::filesystem::create_symlink(dir.file("new.dat"), dir.file("dangling.dat"));
    const std::string bytes = "12345612955WBZ  +000008512????\r\n";
    struct Case {
        std::string path;
        bool refused;
    };
    // Refused are the transfer file itself, reached directly, through "..", or through a link.
    // Allowed are another name, the same name in another folder, and a dangling link to a new
    // file.
    const Case cases[] = {
        {transfer, true},
        {dir.file("sub/../varlodata.dat"), true},
        {dir.file("link.dat"), true},
        {dir.file("records.txt"), false},
        {dir.file("sub/varlodata.dat"), false},
        {dir.file("dangling.dat"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.refused) {
            EXPECT_THROW(saveRecordsFile(c.path, bytes, transfer), Error);
        } else {
            saveRecordsFile(c.path, bytes, transfer);
            EXPECT_EQ(TempDir::readFile(c.path), bytes);
        }
        // Whether or not the save was refused, the last transmission's bytes must survive it.
        EXPECT_EQ(TempDir::readFile(transfer), "last transmission\r\n");
    }
    // Before the first transmission there is no transfer file, and its name is still not for the preview.
    TempDir fresh;
    // A link to the transfer file before that file exists must still be refused, and neither
    // refusal may create the file.
    std::filesystem::create_symlink(fresh.file("varlodata.dat"), fresh.file("to-transfer.dat"));
    EXPECT_THROW(saveRecordsFile(fresh.file("varlodata.dat"), bytes, fresh.file("varlodata.dat")), Error);
    EXPECT_THROW(saveRecordsFile(fresh.file("to-transfer.dat"), bytes, fresh.file("varlodata.dat")), Error);
    EXPECT_FALSE(std::filesystem::exists(fresh.file("varlodata.dat")));
}

} // namespace
