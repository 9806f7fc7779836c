#include "report/ReportReader.h"

#include "base/FileIo.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

using Lines = std::vector<std::string>;

std::string number(double v) {
    if (v == NoValue) {
        return "-";
    }
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}

// One line per entry in sorted order: name|weight|volume, "-" for an absent value.
Lines render(const ComponentList& components) {
    Lines lines;
    for (size_t i = 0; i < components.count(); ++i) {
        const auto& value = components.value(i);
        lines.push_back(components.name(i) + "|" + number(value.weight) + "|" + number(value.volume));
    }
    return lines;
}

const std::string Buckets0[] = {"C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0"};

Lines withEmptyBuckets(Lines lines) {
    lines.insert(lines.end(), std::begin(Buckets0), std::end(Buckets0));
    return lines;
}

struct ReportCase {
    const char* what;
    std::string report;
    Lines components;                                 // rendered, in sorted order
    Lines log = {};                                   // "%P" stands for the report's path
    std::optional<std::string> sampleNumberText = {}; // for the box; absent: the box keeps its text
    std::string sampleNumber = "";
    std::string date = "";
};

const std::string Table = "COMPONENTS\r\nNAME,GROUP,WEIGHT,VOLUME\r\n";
const std::string Plain = "COMPONENTS\r\nNAME,WEIGHT,VOLUME\r\n";

const ReportCase Cases[] = {
    {"sample number 123", "LIMSID,123\r\n", withEmptyBuckets({}), {}, "123", "123"},
    {"sample number with a letter",
     "LIMSID,12A4\r\n",
     withEmptyBuckets({}),
     {"Illegal sample# [0012A4]in file %P"},
     "000000",
     "000000"},
    {"one message per bad character",
     "LIMSID,A1B\r\n",
     withEmptyBuckets({}),
     {"Illegal sample# [000A1B]in file %P", "Illegal sample# [000A1B]in file %P"},
     "000000",
     "000000"},
    {"seven digits keep the earlier sample number",
     "LIMSID,123456\r\nLIMSID,1234567\r\n",
     withEmptyBuckets({}),
     {"Illegal sample# [1234567]in file %P"},
     "000000",
     "123456"},
    {"a blank after the colon is not a digit",
     "LIMSID: 4711\r\n",
     withEmptyBuckets({}),
     {"Illegal sample# [0 4711]in file %P"},
     "000000",
     "000000"},
    {"no sample line leaves the box alone", "LIMSID\r\n", withEmptyBuckets({}), {}, std::nullopt, ""},
    {"date is cut at its first colon",
     "REPORTDATE=2024-03-05 10:30\r\n",
     withEmptyBuckets({}),
     {},
     std::nullopt,
     "",
     "2024-03-05 10"},
    {"butane n-paraffins are renamed and summed into C4 and C<=5",
     Table + "BUTANE,N-PAR.,1.5,2.5\r\n",
     {"C<=5_TOTAL|1.5|2.5", "C>=6_TOTAL|0|0", "C4 n-Paraffins|1.5|2.5", "C4_TOTAL|1.5|2.5"}},
    {"renaming needs the exact group; heavy aromatics go to C12+",
     Table + "PENTANE,I-PAR.,1,1\r\nHEAVY AROMATICS,AROM.,2,3\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|2|3", "C12+ Aromatics|2|3", "C12+_TOTAL|2|3", "PENTANE|1|1"}},
    {"a row with a missing column is left out", Table + "BUTANE,,1.5,2.5\r\n", withEmptyBuckets({}), {}},
    {"PARAF. with volume 0 takes the paraffin sums",
     "SUMMARY GROUP\r\nGROUP,WEIGHT,VOLUME\r\nN-PAR.,2.0,1.0\r\nI-PAR.,4.0,3.0\r\nPARAF.,0,0\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "I-PAR.|4|3", "N-PAR.|2|1", "PARAF.|6|4"}},
    {"PARAF. counts only the rows before it; with a volume it keeps its values",
     "GROUP\r\nGROUP,WEIGHT,VOLUME\r\nN-PAR.,2.0,1.0\r\nPARAF.,0,0\r\nI-PAR.,4.0,3.0\r\nPARAF.,9,5\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "I-PAR.|4|3", "N-PAR.|2|1", "PARAF.|2|1"}},
    {"total rows take token 1 and a quoted unit",
     Plain + "TOTAL AROMATICS,45.2,\"WT%\"\r\nTOTAL OLEFINS,7,\"VOL%\"\r\nTOTAL NAPHTHENES,3,WT%\r\n"
             "TOTAL X,1,\"W\"\r\nTOTAL Y,1,'WT%'\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "TOTAL AROMATICS|45.2|-", "TOTAL OLEFINS|-|7"}},
    {"bad numbers in total rows have a blank before the bracket",
     Plain + "TOTAL AROMATICS,4.5.,\"WT%\"\r\nTOTAL OLEFINS, 7 ,\"VOL%\"\r\n",
     withEmptyBuckets({}),
     {"Bad weight [4.5.] for component [TOTAL AROMATICS]", "Bad volume [ 7 ] for component [TOTAL OLEFINS]"}},
    {"oxygen before any table, trimmed; a longer name stays; a bad number is silent",
     "%OXYGEN ,0.8\r\n%OXYGEN (WT%),1.1\r\n%OXYGEN2,X\r\n",
     {"%OXYGEN|0.8|-", "%OXYGEN (WT%)|1.1|-", "C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0"}},
    {"decimal comma shifts the columns; a trailing blank is invalid, volume checked first",
     Plain + "BENZENE,1,5,2.0\r\nTOLUENE,1.5 ,2.0\r\nXYLENE,1.5 ,2.0 \r\n",
     withEmptyBuckets({"BENZENE|1|5"}),
     {"Bad weight[1.5 ] for component [TOLUENE]", "Bad volume[2.0 ] for component [XYLENE]"}},
    {"a duplicate name is dropped but still counts in the sums",
     Table + "BENZENE,AROM.,1,2\r\nC6 AROMATICS,X,3,4\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|4|6", "C6 Aromatics|1|2", "C6_TOTAL|4|6"}},
    {"C10 without a blank has no group; C13 has a group but no bucket",
     Plain + "C10,1,2\r\nC13 X,3,4\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "C10|1|2", "C13 X|3|4", "C13_TOTAL|3|4"}},
    {"keywords in lower case",
     "components\r\nname,weight,volume\r\nbenzene,1,2\r\nlimsid=654321\r\n",
     withEmptyBuckets({"BENZENE|1|2"}),
     {},
     "654321",
     "654321"},
    {"a title line as the last line turns table reading off", Plain + "A,1,2\r\nGROUP", withEmptyBuckets({"A|1|2"})},
    {"a header of one token leaves table reading off", Plain + "A,1,2\r\nGROUP\r\nWEIGHT\r\nB,1,2\r\n",
     withEmptyBuckets({"A|1|2"})},
    {"COLUMN3 and COLUMN 3 give 3", "COLUMN3,VOLUME\r\nCOLUMN 2,WEIGHT\r\nA,1,2\r\n", withEmptyBuckets({"A|1|2"})},
    {"COLUMN12 gives 12: the twelfth token", "COLUMN12,VOLUME\r\nCOLUMN2,WEIGHT\r\nA,1,2,3,4,5,6,7,8,9,10,11,12\r\n",
     withEmptyBuckets({"A|1|11"})},
    {"COLUMN 12 gives 1, which unsets the volume column",
     "COLUMN3,VOLUME\r\nCOLUMN2,WEIGHT\r\nA,1,2\r\nCOLUMN 12,VOLUME\r\nB,1,2,3,4,5,6,7,8,9,10,11,12\r\n",
     withEmptyBuckets({"A|1|2"})},
    {"hexadecimal, invalid and negative column numbers",
     "COLUMN$3,VOLUME\r\nCOLUMN2,WEIGHT\r\nCOLUMNX,VOLUME\r\nA,1,2\r\nCOLUMN-1,WEIGHT\r\nB,1,2\r\n",
     withEmptyBuckets({"A|1|2"})},
    {"a lone CR is dropped from the line", Plain + "A\r,1\r,2\nB,3,4\n\rC,5,6",
     withEmptyBuckets({"A|1|2", "B|3|4", "C|5|6"})},
    {"Ctrl-Z ends the file",
     Plain + "A,1,2\x1a"
             "3\r\nB,3,4\r\n",
     withEmptyBuckets({"A|1|2"})},
    {"quoted stretches keep separators and quotes", Plain + "\"A,B\",1,2\r\n'C:D\",3,4\r\n",
     withEmptyBuckets({"\"A,B\"|1|2"})},
    {"a value too large for a double becomes infinite", Plain + "A,1E400,-1E400\r\n", withEmptyBuckets({"A|inf|-inf"})},
    {"rows and totals need table reading on", "A,1,2\r\nTOTAL X,1,\"WT%\"\r\n", withEmptyBuckets({})},
    {"a NUL byte is an ordinary character: kept inside a name, invalid in a number, trimmed at a name's end",
     Plain + "A\0B,1,2\r\nC,1\0,2\r\nD\0,3,4\r\n"s,
     {"A\0B|1|2"s, "C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "D|3|4"},
     {"Bad weight[1\0] for component [C]"s}},
    {"columns set by COLUMN lines: rows take them, a total row still takes token 1",
     "COLUMN3,VOLUME\r\nCOLUMN4,WEIGHT\r\nA,X,1,2\r\n"
     "TOTAL AROMATICS,45.2,\"WT%\",9\r\nTOTAL OLEFINS,7,\"VOL%\",9\r\n",
     {"A|2|1", "C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "TOTAL AROMATICS|45.2|-", "TOTAL OLEFINS|-|7"}},
    {"bytes 0x80 to 0x9F are Windows characters: X€ is not X, YŠ is not Y, Yš is YŠ in another case",
     Plain + "X\x80,1,2\r\nX,3,4\r\nY\x8A,5,6\r\nY\x9A,7,8\r\nY,9,10\r\n",
     {"C<=5_TOTAL|0|0", "C>=6_TOTAL|0|0", "X|3|4", "X\x80|1|2", "Y|9|10", "Y\x8A|5|6"}},
};

// Each case read from a file, and from its bytes on one thread and on two (the second half then starts at the
// line after the middle byte, wherever that falls in these short reports).
TEST(ReportReader, ReadsEachRuleAsWritten) {
    TempDir dir;
    for (const auto& c : Cases) {
        for (size_t twoThreadsFrom : {size_t{1}, size_t{0}, SIZE_MAX}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(twoThreadsFrom);
            std::string path = dir.write("report.csv", c.report);
            OperatorRecorder op;
            ReportLoad load =
                twoThreadsFrom == 1 ? loadReport(path, op) : loadReportBytes(c.report, path, op, twoThreadsFrom);
            ASSERT_TRUE(load.sample);
            EXPECT_TRUE(load.opened);
            EXPECT_EQ(render(load.sample->components), c.components);
            Lines log;
            for (std::string line : c.log) {
                auto at = line.find("%P");
                if (at != std::string::npos) {
                    line.replace(at, 2, path);
                }
                log.push_back(line);
            }
            EXPECT_EQ(op.log, log);
            EXPECT_TRUE(op.notices.empty());
            EXPECT_EQ(load.sampleNumberText, c.sampleNumberText);
            EXPECT_EQ(load.sample->sampleNumber, c.sampleNumber);
            EXPECT_EQ(load.sample->reportDate, c.date);
            EXPECT_EQ(load.sample->reportFileName, path);
        }
    }
}

// Everything a read gives, in one text, to compare reads.
std::string everything(const ReportLoad& load, const OperatorRecorder& op) {
    std::string text;
    for (const std::string& line : render(load.sample->components)) {
        text += line + "\n";
    }
    for (size_t i = 0; i < load.sample->components.count(); ++i) {
        text += load.sample->components.sortKey(i) + "\n";
    }
    for (const std::string& event : op.events) {
        text += event + "\n";
    }
    text += load.sampleNumberText.value_or("(none)") + "|" + load.sample->sampleNumber + "|" + load.sample->reportDate;
    return text;
}

// Where two such texts first differ ("" when they do not), so that a failure shows a line rather than all.
std::string firstDifference(const std::string& a, const std::string& b) {
    size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    if (at == a.size() && a.size() == b.size()) {
        return "";
    }
    size_t line = a.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    return "line " + std::to_string(std::count(a.begin(), a.begin() + static_cast<long>(line), '\n')) + ": [" +
           a.substr(line, a.find('\n', at) - line) + "] against [" + b.substr(line, b.find('\n', at) - line) + "]";
}

// Lines of every kind the reader knows, with names that come back in another letter case or with accents,
// group rows, bad numbers and lines with a CR inside, in a random order.
std::string mixedReport(size_t lineCount, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](size_t n) { return static_cast<int>(random() % n); };
    std::string text = "LIMSID,123456\r\n" + Table;
    char line[160];
    for (size_t i = 0; i < lineCount; ++i) {
        const int kind = pick(100);
        const int n = pick(400);
        if (kind < 55) {
            const char* spellings[] = {"C%d COMPONENT %03d", "c%d component %03d", "C%d \xC9L\xC9MENT %03d",
                                       "c%d \xE9l\xE9ment %03d", "X%d\x80 %03d"};
            char name[64];
            std::snprintf(name, sizeof name, spellings[pick(5)], pick(14) + 1, n);
            std::snprintf(line, sizeof line, "%s,GRP,%d.%03d,%d.5\r\n", name, n % 7, n, pick(9));
        } else if (kind < 62) {
            const char* renamed[] = {"BUTANE,N-PAR.", "benzene,AROM.", "HEAVY AROMATICS,AROM.", "DECANE,N-PAR."};
            std::snprintf(line, sizeof line, "%s,%d,%d\r\n", renamed[pick(4)], n, pick(50));
        } else if (kind < 66) {
            const char* paraffins[] = {"N-PAR.", "I-PAR.", "PARAF."};
            std::snprintf(line, sizeof line, "%s,X,%d.25,%d\r\n", paraffins[pick(3)], n, pick(2) * n);
        } else if (kind < 70) {
            std::snprintf(line, sizeof line, "C%d BAD %d,G,%s,1.0\r\n", pick(14), n, pick(2) ? "1,5" : "1.5 ");
        } else if (kind < 74) {
            std::snprintf(line, sizeof line, "TOTAL %s %d,%d.5,\"%s%%\"\r\n", pick(2) ? "AROMATICS" : "olefins", n % 20,
                          n, pick(2) ? "WT" : "VOL");
        } else if (kind < 76) {
            std::snprintf(line, sizeof line, "C%d SPLIT\rLINE %d,G,1,\r2\r\n", pick(14), n);
        } else if (kind < 77) {
            std::snprintf(line, sizeof line, "%s\r\n%s", pick(3) ? "COMPONENTS" : "SUMMARY GROUP",
                          pick(4) ? "NAME,GROUP,WEIGHT,VOLUME\r\n" : "GROUP,VOLUME,WEIGHT\r\n");
        } else if (kind < 78) {
            std::snprintf(line, sizeof line, "COLUMN%d,%s\r\n", pick(5) + 1, pick(2) ? "VOLUME" : "WEIGHT");
        } else if (kind < 79) {
            std::snprintf(line, sizeof line, "LIMSID,%d\r\nREPORTDATE,2024-%02d\r\n", pick(3) ? n : 1234567, n % 12);
        } else if (kind < 80) {
            std::snprintf(line, sizeof line, "%%OXYGEN,%d.5\r\n", n);
        } else if (kind < 83) {
            std::snprintf(line, sizeof line, "\r\n");
        } else {
            std::snprintf(line, sizeof line, "C%d COMPONENT %03d,GRP,%d,%d\n", pick(14) + 1, n, n, n + 1);
        }
        text += line;
    }
    return text;
}

// Reads the bytes on one thread and on two; the first place where the two readings differ, or nothing. Sets
// tookSecondHalf when the reading was long enough for the second half to count.
std::string oneThreadAgainstTwo(const std::string& bytes, bool* tookSecondHalf = nullptr) {
    OperatorRecorder oneOp;
    const std::string one = everything(loadReportBytes(bytes, "r.csv", oneOp, SIZE_MAX), oneOp);
    OperatorRecorder twoOp;
    const std::string two = everything(loadReportBytes(bytes, "r.csv", twoOp, 0), twoOp);
    if (tookSecondHalf != nullptr) {
        *tookSecondHalf = one.size() > 1000;
    }
    return firstDifference(one, two);
}

// A report's second half read on another thread must give exactly what reading it on one thread gives: the same
// rows in the same order, the same first of equal names, the same sums, log lines and sample number. Reports of
// every kind of line, cut at many lengths so that the second half starts at many kinds of line.
TEST(ReportReader, ReadingOnTwoThreadsGivesWhatOneThreadGives) {
    const std::string report = mixedReport(3000, 7);
    int secondHalvesTaken = 0;
    for (size_t length = 0; length <= report.size(); length += 1 + length / 5) {
        SCOPED_TRACE(length);
        bool tookSecondHalf = false;
        ASSERT_EQ(oneThreadAgainstTwo(report.substr(0, length), &tookSecondHalf), "");
        secondHalvesTaken += tookSecondHalf ? 1 : 0;
    }
    EXPECT_GT(secondHalvesTaken, 10);
}

// Tables whose title is hard to tell from the bytes (a CR inside it, a header that starts like a title) and short
// ones that end with a title: the second half's guess of the columns is wrong at some cuts, and its work must then
// be left aside.
TEST(ReportReader, ASecondHalfThatGuessedTheColumnsWrongCountsForNothing) {
    std::string report;
    const char* tables[] = {"COMPONENTS\r\nNAME,VOLUME,WEIGHT\r\n", "COMP\rONENTS\r\nNAME,WEIGHT,VOLUME\r\n",
                            "SUMMARY GROUP\r\nGROUP,WEIGHT,VOLUME\r\n", "GROUP\r\nCOLUMN,X\r\nCOLUMN3,VOLUME\r\n",
                            "COLUMN2,VOLUME\r\n"};
    for (int i = 0; i < 40; ++i) {
        report += tables[i % 5];
        for (int row = 0; row < i % 4 + 2; ++row) {
            report += "C" + std::to_string(row + 3) + " R" + std::to_string(i) + ",1." + std::to_string(i) + ",2\r\n";
        }
    }
    for (size_t length = 0; length <= report.size(); ++length) {
        SCOPED_TRACE(length);
        ASSERT_EQ(oneThreadAgainstTwo(report.substr(0, length)), "");
    }
}

// A report large enough for the usual thresholds, with duplicates and case variants of names from both halves,
// group rows throughout and the paraffin rows at its end.
TEST(ReportReader, ALargeReportReadsTheSameOnOneThreadOrTwo) {
    std::string report = "LIMSID,4711\r\n" + Table;
    char line[96];
    const int rows = static_cast<int>(ReadOnTwoThreadsFrom) + 10000;
    for (int i = 0; i < rows; ++i) {
        const int n = (i * 7919) % (rows / 4 * 3); // some names a second time, in the other half too
        std::snprintf(line, sizeof line,
                      i % 2 ? "C%d COMPONENT %05d,G,%d.%02d,%d\r\n" : "c%d component %05d,G,%d.%02d,%d\r\n", n % 14 + 1,
                      n, i % 97, i % 100, i % 13);
        report += line;
    }
    report += "I-PAR.,X,1,2\r\nN-PAR.,X,3,4\r\nPARAF.,X,0,0\r\n";
    OperatorRecorder oneOp;
    const std::string one = everything(loadReportBytes(report, "r.csv", oneOp, SIZE_MAX), oneOp);
    OperatorRecorder twoOp;
    const std::string two = everything(loadReportBytes(report, "r.csv", twoOp), twoOp);
    EXPECT_EQ(firstDifference(one, two), "");
    EXPECT_NE(one.find("\nPARAF.|4|6\n"), std::string::npos);
}

TEST(ReportReader, EmptyFileGivesOnlyTheBuckets) {
    TempDir dir;
    OperatorRecorder op;
    ReportLoad load = loadReport(dir.write("empty.csv", ""), op);
    EXPECT_TRUE(load.opened);
    EXPECT_EQ(render(load.sample->components), withEmptyBuckets({}));
}

TEST(ReportReader, UnopenableFileGivesAnEmptySampleSilently) {
    TempDir dir;
    for (const std::string& path : {dir.file("missing.csv"), dir.dir()}) {
        SCOPED_TRACE(path);
        OperatorRecorder op;
        ReportLoad load = loadReport(path, op);
        ASSERT_TRUE(load.sample);
        EXPECT_FALSE(load.opened);
        EXPECT_EQ(load.sample->components.count(), 0u);
        EXPECT_EQ(load.sample->reportFileName, path);
        EXPECT_TRUE(op.events.empty());
        EXPECT_EQ(load.sampleNumberText, std::nullopt);
    }
}

// A report that would never end or would fill memory is not read: the same empty sample as for a missing file, and
// one log line that says why. Each returns at once.
TEST(ReportReader, EndlessOrHugeFilesAreNotReadAndSaySo) {
    TempDir dir;
    mkfifo(dir.file("fifo").c_str(), 0644); // nobody ever writes to it
    const std::string huge = dir.write("huge.csv", "LIMSID,123456\r\n");
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(MaxInputFileSize) + 1), 0); // sparse: takes no disk
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir.file("fifo"), "not a regular file"},
        {huge, "larger than 67108864 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        OperatorRecorder op;
        ReportLoad load = loadReport(c.path, op);
        ASSERT_TRUE(load.sample);
        EXPECT_FALSE(load.opened);
        EXPECT_EQ(load.sample->components.count(), 0u);
        EXPECT_EQ(load.sample->reportFileName, c.path);
        EXPECT_EQ(op.events, Lines{"log: Could not read report " + c.path + ": " + c.reason});
        EXPECT_EQ(load.sampleNumberText, std::nullopt);
    }
}

TEST(ReportReader, NumbersFollowTheGrammarInEveryLocale) {
    struct NumberCase {
        const char* text;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const NumberCase cases[] = {
        {"1.5", 1.5},
        {"  -2.25", -2.25},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {".", 0.0},
        {"-.", -0.0},
        {"1E3", 1000.0},
        {"2.5E-1", 0.25},
        {"1.E+2", 100.0},
        {"1E400", inf},
        {"-1E400", -inf},
        {"1E-400", 0.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.5 ", std::nullopt},
        {"1,5", std::nullopt},
        {"1E", std::nullopt},
        {"1E+", std::nullopt},
        {"E5", std::nullopt},
        {"\"1\"", std::nullopt},
        {"1'000", std::nullopt},
        {"INF", std::nullopt},
        {"NAN", std::nullopt},
        {"0X1A", std::nullopt},
        {"\t1", std::nullopt},
        {"- 1", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    auto expectValues = [&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            auto value = parseReportNumber(c.text);
            ASSERT_EQ(value.has_value(), c.value.has_value());
            if (value) {
                EXPECT_EQ(*value, *c.value);
                EXPECT_EQ(std::signbit(*value), std::signbit(*c.value));
            }
        }
    };
    expectValues();
    // A locale with a decimal comma must not change how numbers read.
    CommaLocale commaLocale;
    if (!commaLocale.active()) {
        GTEST_SKIP() << CommaLocale::UnavailableMessage;
    }
    expectValues();
}

// Converted in extended precision, then rounded to a double: the one double-rounding case shows it.
TEST(ReportReader, NumbersAreConvertedInExtendedPrecision) {
    // Halfway between 1 and the next double, plus a tail that the extended format rounds away, so the
    // result is the tie and goes to even (1.0); a direct conversion to double would give 1 + 2^-52.
    const char* text = "1.000000000000000111022302462515654042363166809082031250000000000000000000000000001";
    auto value = parseReportNumber(text);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 1.0);
}

// Every number must come out as the full conversion gives it: extended precision, then a double. Many
// numbers take a shorter way, so this compares both around its limits (19 significant digits, powers of
// ten up to 27) with leading zeros, points, signs and exponents.
TEST(ReportReader, NumbersMatchTheFullConversion) {
    locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_TRUE(cLocale);
    std::mt19937_64 random(15);
    const char* mantissas[] = {"0",
                               "1",
                               "5",
                               "9",
                               "0.1",
                               "123456789",
                               "1234567890123456789",
                               "9999999999999999999",
                               "12345678901234567890",
                               "18446744073709551615",
                               "18446744073709551616",
                               "9007199254740993",
                               "4503599627370497.5",
                               "0.0000000000000000000001",
                               "000000000000000000000000012"};
    // One rounding too many (10^28 is not exact in extended precision) shows in these two.
    std::vector<std::string> texts = {"5976748688642967776E28", "7338800877284848938E-28", "597674868864296777.6E29"};
    for (const char* m : mantissas) {
        for (int exponent = -45; exponent <= 45; ++exponent) {
            texts.push_back(std::string(m) + "E" + std::to_string(exponent));
            texts.push_back("-" + std::string(m) + "E" + std::to_string(exponent));
        }
    }
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        int digits = static_cast<int>(random() % 24) + 1;
        int point = static_cast<int>(random() % (digits + 2)) - 1; // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2) {
            text += "E" + std::to_string(static_cast<int>(random() % 81) - 40);
        }
        texts.push_back(text);
    }
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto value = parseReportNumber(text);
        ASSERT_TRUE(value);
        double expected = static_cast<double>(strtold_l(text.c_str(), nullptr, cLocale));
        EXPECT_EQ(std::bit_cast<uint64_t>(*value), std::bit_cast<uint64_t>(expected));
    }
    freelocale(cLocale);
}

} // namespace
