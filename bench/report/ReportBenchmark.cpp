// Reading a generated report of many component rows and building the value table's rows from it.
#include "base/Operator.h"
#include "mapping/MappingList.h"
#include "report/ReportReader.h"
#include "report/ValueTableRows.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

class QuietOperator : public Operator {
public:
    void appendLog(const DisplayText&) override {}
    void showNotice(const DisplayText&) override {}
};

// A report like the laboratory's, scaled up: a sample line, an oxygen line, one component table whose
// rows fall into the carbon-number groups, and a summary table with paraffin rows and totals.
std::string makeReport(long rows) {
    std::string text = "LIMSID,123456\r\nREPORTDATE,2024-03-05\r\n%OXYGEN,0.81\r\n"
                       "COMPONENTS\r\nNAME,GROUP,WEIGHT,VOLUME\r\n";
    char line[128];
    for (long i = 0; i < rows; ++i) {
        int carbon = static_cast<int>(i % 14) + 1;
        std::snprintf(line, sizeof line, "C%d COMPONENT %07ld,N-PAR.,%ld.%04ld,%ld.%04ld\r\n", carbon, i, i % 97,
                      i % 10000, i % 89, (i * 7) % 10000);
        text += line;
    }
    text += "SUMMARY GROUP\r\nGROUP,WEIGHT,VOLUME\r\nN-PAR.,2.0,1.0\r\nI-PAR.,4.0,3.0\r\nPARAF.,0,0\r\n"
            "TOTAL AROMATICS,45.2,\"WT%\"\r\n";
    return text;
}

// Report files are written once per size and removed at exit.
const std::string& reportPath(long rows) {
    static std::map<long, std::string> paths;
    auto it = paths.find(rows);
    if (it == paths.end()) {
        char dir[] = "/tmp/varlo-bench-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            std::abort();
        }
        std::string path = std::string(dir) + "/report.csv";
        std::ofstream(path, std::ios::binary) << makeReport(rows);
        it = paths.emplace(rows, path).first;
        static struct Cleanup {
            ~Cleanup() {
                for (auto& [n, p] : paths) {
                    std::remove(p.c_str());
                    rmdir(p.substr(0, p.rfind('/')).c_str());
                }
            }
        } cleanup;
    }
    return it->second;
}

// Fifty mapped names in each list, as a laboratory's files might hold.
MappingList makeMapping(int offset) {
    std::string bytes;
    for (int i = 0; i < 50; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "C%d COMPONENT %07d\tT%03d\r\n", i % 14 + 1, i * 1000 + offset, i);
        bytes += line;
    }
    return MappingList::fromBytes(bytes);
}

void BM_LoadReport(benchmark::State& state) {
    const std::string& path = reportPath(state.range(0));
    QuietOperator op;
    for (auto _ : state) {
        ReportLoad load = loadReport(path, op);
        benchmark::DoNotOptimize(load.sample->components.count());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The value table's rows as start-up builds them: the marks of every row, the texts of the screenful shown.
size_t buildRowsAndShowAScreenful(const std::shared_ptr<const Sample>& sample, const MappingList& fieldMap,
                                  const MappingList& fieldMap2) {
    ValueTableRows rows(std::shared_ptr<const ComponentList>(sample, &sample->components), fieldMap, fieldMap2);
    size_t bytes = 0;
    for (size_t r = 0; r < std::min<size_t>(rows.count(), 40); ++r) {
        for (int c = 0; c < ValueTableRows::ColumnCount; ++c) {
            bytes += rows.text(r, c).size();
        }
    }
    return bytes;
}

void BM_BuildValueTableRows(benchmark::State& state) {
    QuietOperator op;
    const std::shared_ptr<const Sample> sample = loadReport(reportPath(state.range(0)), op).sample;
    MappingList fieldMap = makeMapping(0);
    MappingList fieldMap2 = makeMapping(7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildRowsAndShowAScreenful(sample, fieldMap, fieldMap2));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What start-up does: read the report, then work out the rows the table shows.
void BM_LoadReportAndBuildRows(benchmark::State& state) {
    const std::string& path = reportPath(state.range(0));
    QuietOperator op;
    MappingList fieldMap = makeMapping(0);
    MappingList fieldMap2 = makeMapping(7);
    for (auto _ : state) {
        const std::shared_ptr<const Sample> sample = loadReport(path, op).sample;
        benchmark::DoNotOptimize(buildRowsAndShowAScreenful(sample, fieldMap, fieldMap2));
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// From 200,000 rows on the reading uses two threads: the CPU column counts both (the whole process), the time
// column is the wall time.
BENCHMARK(BM_LoadReport)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Complexity();
BENCHMARK(BM_BuildValueTableRows)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_LoadReportAndBuildRows)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Complexity();

BENCHMARK_MAIN();
