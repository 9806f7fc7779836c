// Reads an analysis report into a new sample: tables, totals, the oxygen line and the sample number.
#pragma once

#include "report/Sample.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Operator;

struct ReportLoad {
    // Always present; its components stay empty when the file could not be opened.
    std::unique_ptr<Sample> sample;
    // False when the file could not be opened, and the value table is left as it is. Nothing was logged, except the
    // one line for a file that is no regular file or is too large.
    bool opened = false;
    // What the sample-number box shows from now on, as the last sample-number line left it ("000000" for an
    // unusable number); absent when no line set it, and the box keeps its text.
    std::optional<std::string> sampleNumberText;
};

// Reads the report at path. Problems found in the report go to op.appendLog, one line each. A file larger than
// MaxInputFileSize (base/FileIo.h), or one that is no regular file (a device, a FIFO), counts as a report that
// could not be opened, with one log line that says why. Throws only on failures outside the report's contents
// (e.g. memory).
ReportLoad loadReport(const std::string& path, Operator& op);

// From how many lines on the reading of a report is shared with a second thread (and the sort of its names from
// how many names on). Below it a thread's start would cost more than it saves.
inline constexpr size_t ReadOnTwoThreadsFrom = 200000;

// Reads report bytes as loadReport reads a file's (Ctrl-Z ends them); path is only quoted in messages.
// twoThreadsFrom: as ReadOnTwoThreadsFrom; the outcome is the same for every value.
ReportLoad loadReportBytes(std::string_view bytes, const std::string& path, Operator& op,
                           size_t twoThreadsFrom = ReadOnTwoThreadsFrom);

// A report number: optional blanks, an optional sign, digits with an optional "." (".5", "5." and a lone
// "." are numbers), an optional exponent "E" with an optional sign and digits, and nothing after it.
// The decimal mark is "." in every locale. The value is converted in extended precision and then
// rounded to a double, so a value beyond the double range becomes infinite.
std::optional<double> parseReportNumber(std::string_view text);
