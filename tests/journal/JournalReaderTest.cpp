/*
 * Builds a five-entry journal on disk with the real writer, then checks it through the reader. The
 * checks cover chain verification after lines are edited, deleted or swapped; filtering by sample
 * number, day range and kind; CSV export of chosen entries, including a cut-off last line; and
 * random byte damage passing through parsing, verification, row texts, details and export without
 * a crash. The SmallJournal fixture writes the journal afresh in SetUp for each test. Its helpers
 * read the journal back as raw text lines, or join edited lines into bytes to parse again.
 */
#include "journal/JournalReader.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "journal/JournalFilter.h"
#include "journal/JournalView.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// Five entries on three days, written by the real writer with a clock set per entry, in UTC.
class SmallJournal : public ::testing::Test {
protected:
    void SetUp() override {
        // TZ is forced to UTC while entries are recorded, so the stored times carry the +00:00
        // offset the CSV test expects. It is unset again at the end of SetUp so later tests see
        // the usual time zone.
        setenv("TZ", "UTC0", 1);
        tzset();
        JournalFile journal(m_dir.file(JournalFileBaseName));
        const auto day = [](int d, int h) {
            // day(d, h) is the base instant plus d days and h hours; for example, day(2, 23) lies
            // 2*86400 + 23*3600 = 255600 seconds after it.
            return std::chrono::system_clock::from_time_t(1772323200 + d * 86400 + h * 3600); // 2026-03-01
        };
        // at() replaces the journal's clock with one that returns a fixed instant, so each
        // record() call is stamped with the time set just before it.
        const auto at = [&](std::chrono::system_clock::time_point when) { journal.setClock([when] { return when; }); };

        at(day(0, 8));
        journal.record(startEvent("/lab/r-123456.txt", "123456"));
        at(day(0, 9));
        TransmitFacts sent;
        sent.user = "bob";
        sent.sampleNumber = "123456";
        sent.reportPath = "/lab/r-123456.txt";
        sent.records = {"1234561295W=BUT+000012345 bob", "1234561295L=BUT+000023456 bob"};
        sent.recordsSha256 = std::string(64, 'a');
        sent.remoteHost = "ftp.lab";
        sent.remoteFile = "VAA5559A.DAT";
        sent.outcome = TransmitOutcome::Transferred;
        journal.record(transmitEvent(sent));
        at(day(1, 10));
        MappingChangeFacts change;
        change.list = "Fields.txt";
        change.via = "dialog";
        change.fileLine = 3;
        // The component starts with '=' and the new target holds a comma and quotes, so the CSV
        // export must quote and escape both; the export test expects an apostrophe in front of the
        // component.
        change.component = "=HYPERLINK(\"x\")";
        change.oldTarget = "BUT";
        change.newTarget = "BUT, \"2\"";
        change.saved = true;
        journal.record(mappingChangeEvent(change));
        at(day(2, 23));
        TransmitFacts refused;
        refused.sampleNumber = "654321";
        refused.reportPath = "/lab/r-654321.txt";
        refused.loginName = "eve";
        refused.outcome = TransmitOutcome::Refused;
        refused.message = "Incorrect login";
        journal.record(transmitEvent(refused));
        at(day(2, 23) + std::chrono::minutes(1));
        journal.record(userEvent(JournalKind::UserDeleted, "admin", "eve"));
        unsetenv("TZ");
        tzset();
    }

    std::string path() const { return m_dir.file(JournalFileBaseName); }
    std::vector<std::string> rawLines() const {
        std::vector<std::string> lines;
        // Only the raw text of each line is kept, so the tests can edit bytes and parse them
        // again.
        for (const auto& line : readJournal(path())) {
            lines.push_back(line.text);
        }
        return lines;
    }
    static std::string join(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const auto& line : lines) {
            // Every line gets its LF back, so the joined bytes parse into the same number of
            // lines.
            bytes += line + "\n";
        }
        return bytes;
    }
    static std::vector<size_t> breakLines(const std::string& bytes) {
        std::vector<size_t> lines;
        // Returns the line numbers of the chain breaks in the order verifyJournalChain reports
        // them; an empty vector means the chain is intact.
        for (const auto& b : verifyJournalChain(parseJournal(bytes))) {
            lines.push_back(b.line);
        }
        return lines;
    }

    TempDir m_dir;
};

TEST_F(SmallJournal, TheChainShowsWhereLinesWereChangedOrRemoved) {
    const auto lines = rawLines();
    ASSERT_EQ(lines.size(), 5u);
    // The untouched journal has no breaks, so each case below owes its breaks to its single
    // change.
    EXPECT_TRUE(breakLines(join(lines)).empty());

    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<size_t> breaks;
    };
    auto edited = lines;
    edited[1].replace(edited[1].find("123456"), 6, "123457"); // a sample number changed
    auto editedPrev = lines;
    editedPrev[3].replace(editedPrev[3].find("\"prev\":\"") + 8, 1, "0");
    auto deleted = lines;
    deleted.erase(deleted.begin() + 2);
    auto deletedFirst = lines;
    deletedFirst.erase(deletedFirst.begin());
    auto swapped = lines;
    std::swap(swapped[1], swapped[2]);
    auto unparseable = lines;
    unparseable[2] = "not json";
    auto prevRemoved = lines;
    prevRemoved[4] = prevRemoved[4].substr(0, prevRemoved[4].find(",\"prev\"")) + "}";

    const Case cases[] = {
        {"line 2 edited", edited, {3}},
        {"line 4's prev edited", editedPrev, {4, 5}},
        {"line 3 deleted", deleted, {3}},
        {"line 1 deleted", deletedFirst, {1}},
        {"lines 2 and 3 swapped", swapped, {2, 3, 4}},
        {"line 3 not an entry", unparseable, {3, 4}},
        {"line 5 without prev", prevRemoved, {5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(breakLines(join(c.lines)), c.breaks) << c.what;
    }
    // The reason text names the breaking line and the line before it, with both possible causes.
    const auto message = verifyJournalChain(parseJournal(join(deleted)));
    EXPECT_EQ(message[0].reason,
              "Line 3 does not follow line 2: line 2 was changed, or lines between them were removed.");
}

TEST_F(SmallJournal, FiltersBySampleDateAndKind) {
    const auto lines = readJournal(path());
    struct Case {
        JournalFilter filter;
        std::vector<size_t> shown;
    };
    const Case cases[] = {
        {{}, {1, 2, 3, 4, 5}},
        {{"123456", "", "", ""}, {1, 2}},
        {{"6543", "", "", ""}, {4}},
        {{"", "", "", JournalKind::Transmit}, {2, 4}},
        {{"123456", "", "", JournalKind::Transmit}, {2}},
        {{"", "2026-03-02", "", ""}, {3, 4, 5}},
        {{"", "", "2026-03-01", ""}, {1, 2}},
        {{"", "2026-03-02", "2026-03-02", ""}, {3}},
        {{"", "2026-03-04", "", ""}, {}},
    };
    for (const auto& c : cases) {
        std::vector<size_t> shown;
        for (const auto& line : lines) {
            if (journalLineMatches(line, c.filter)) {
                shown.push_back(line.number);
            }
        }
        EXPECT_EQ(shown, c.shown) << c.filter.sampleNumber << "|" << c.filter.fromDate << "|" << c.filter.toDate << "|"
                                  << c.filter.kind;
    }
    // A line that is not an entry passes an empty filter but fails a kind filter.
    const auto broken = parseJournal("garbage\n");
    EXPECT_TRUE(journalLineMatches(broken[0], {}));
    EXPECT_FALSE(journalLineMatches(broken[0], {"", "", "", JournalKind::Transmit}));
}

TEST_F(SmallJournal, ExportsTheChosenEntriesAsCsv) {
    // Appending text without a final LF yields a sixth line that is not an entry. It exports with
    // only its line number and its raw text in the last column.
    const auto lines = parseJournal(TempDir::readFile(path()) + "half a line");
    std::vector<const JournalLine*> chosen = {&lines[1], &lines[2], &lines[5]};
    const std::string csv = journalCsv(chosen);
    // Host and OS user come from the machine running the test, so they are read back from the
    // entry instead of being written out.
    const std::string host = lines[1].field("host");
    const std::string osUser = lines[1].field("osUser");
    // The export starts with a UTF-8 byte order mark and ends each row with CRLF. Cells with a
    // comma, quote or line break are quoted with doubled quotes, the records are joined by LF, and
    // a cell starting with '=' gets an apostrophe. prev holds the SHA-256 of the line before.
    const std::string expected =
        "\xEF\xBB\xBF"
        "journalLine,time,kind,host,osUser,user,sampleNumber,report,reportSha256,recordCount,recordsSha256,records,"
        "remoteHost,remoteFile,outcome,message,archiveCopy,archivePath,archiveMessage,list,via,fileLine,component,"
        "oldTarget,newTarget,saved,prev,unreadable\r\n"
        "2,2026-03-01T09:00:00.000+00:00,transmit," +
        host + "," + osUser + ",bob,123456,/lab/r-123456.txt,,2," + std::string(64, 'a') +
        ",\"1234561295W=BUT+000012345 bob\n1234561295L=BUT+000023456 bob\",ftp.lab,VAA5559A.DAT,transferred,,false,,"
        ",,,,,,,," +
        lines[0].sha256 +
        ",\r\n"
        "3,2026-03-02T10:00:00.000+00:00,mappingChange," +
        host + "," + osUser +
        ",,,,,,,,,,,,,,,Fields.txt,dialog,3,\"'=HYPERLINK(\"\"x\"\")\",BUT,\"BUT, \"\"2\"\"\",true," + lines[1].sha256 +
        ",\r\n"
        "6,,,,,,,,,,,,,,,,,,,,,,,,,,,half a line\r\n";
    EXPECT_EQ(csv, expected);
}

// A journal damaged anyhow (bytes changed, cut, doubled) is read, checked, shown and exported without a crash.
TEST_F(SmallJournal, DamagedBytesNeverCrashTheReader) {
    const std::string whole = TempDir::readFile(path());
    // The fixed seed makes all 2000 rounds repeat identically from run to run.
    std::mt19937 random(17);
    for (int round = 0; round < 2000; ++round) {
        // Takes a random prefix, from empty up to the whole file, then overwrites up to seven
        // random bytes.
        std::string bytes = whole.substr(0, random() % (whole.size() + 1));
        for (int i = random() % 8; i > 0 && !bytes.empty(); --i) {
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        }
        // Every third round appends a prefix of the damaged bytes to itself, doubling lines or
        // parts of them.
        if (round % 3 == 0) {
            bytes += bytes.substr(0, random() % (bytes.size() + 1));
        }
        const auto lines = parseJournal(bytes);
        (void)verifyJournalChain(lines);
        std::vector<const JournalLine*> all;
        for (const auto& line : lines) {
            // Whatever the damage, any entry the parser keeps must be a JSON object.
            ASSERT_TRUE(!line.entry || line.entry->type() == JsonValue::Type::Object);
            (void)journalRowTexts(line);
            (void)journalEntryDetails(line);
            all.push_back(&line);
        }
        // Even with random bytes in the input, the export must be valid UTF-8.
        ASSERT_TRUE(isValidUtf8(journalCsv(all)));
    }
}

} // namespace
