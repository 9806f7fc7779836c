// Report bytes through the reader and the value table's rows: no crash, no exception, and a sorted, unique list.
#include "FuzzCheck.h"

#include "base/NameCollator.h"
#include "base/Operator.h"
#include "mapping/MappingList.h"
#include "report/ReportReader.h"
#include "report/ValueTableRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Log lines are checked, notices must never come from the reader.
class CheckingOperator : public Operator {
public:
    // Called for each log line the reader writes; a line break anywhere inside one fails the run.
    void appendLog(const DisplayText& line) override {
        fuzzCheck(line.bytes().find('\n') == std::string::npos, "a log line holds no line break");
    }
    // Any notice at all fails the run, so the reader may report only through log lines.
    void showNotice(const DisplayText&) override { fuzzCheck(false, "the report reader shows no notice"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckingOperator op;
    // Every input, including empty or malformed bytes, must still give an opened load with a
    // sample, as the next check demands.
    ReportLoad load = loadReportBytes(bytes, "/lab/report.csv", op);
    fuzzCheck(load.opened && load.sample != nullptr, "bytes always load");
    const ComponentList& components = load.sample->components;
    // A strict < between neighbouring sort keys checks order and uniqueness in one pass; starting
    // at 1 means an empty list never forms i - 1.
    for (size_t i = 1; i < components.count(); ++i) {
        fuzzCheck(components.sortKey(i - 1) < components.sortKey(i), "components are sorted and unique");
    }
    fuzzCheck(components.count() >= 2, "the two bucket totals are always there");
    // Moving the sample into a shared_ptr to const lets the aliasing constructor below share its
    // ownership.
    const std::shared_ptr<const Sample> sample = std::move(load.sample);
    // The aliasing shared_ptr points at the components but owns the whole sample, so the rows keep
    // the sample alive; each mapping list is built from one tab-separated, CRLF-ended line.
    const ValueTableRows rows(std::shared_ptr<const ComponentList>(sample, &sample->components),
                              MappingList::fromBytes("C4 n-Paraffins\tC4\r\n"),
                              MappingList::fromBytes("%OXYGEN\tOX\r\n"));
    fuzzCheck(rows.count() == components.count(), "one table row per component");
    for (size_t r = 0; r < rows.count(); ++r) {
        fuzzCheck(rows.text(r, 0) == components.name(r), "the name cell holds the name");
        // Column 1 and column 3 may not both hold text in the same row.
        fuzzCheck(rows.text(r, 1).empty() || rows.text(r, 3).empty(), "a weight stands in one column only");
    }
    return 0;
}
