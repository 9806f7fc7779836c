// Appending one transmit entry to journals of N entries, and reading a journal of N entries with its chain check.
#include "journal/JournalFile.h"
#include "journal/JournalReader.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

TransmitFacts sampleFacts() {
    TransmitFacts facts;
    facts.user = "bob";
    facts.sampleNumber = "123456";
    facts.reportPath = "/lab/reports/r-123456.txt";
    facts.reportSha256 = std::string(64, 'a');
    for (int i = 0; i < 40; ++i) {
        facts.records.push_back("12345612955WBZ  +000008512  bob");
    }
    facts.recordsSha256 = std::string(64, 'b');
    facts.remoteHost = "ftp.lab";
    facts.remoteFile = "VAA5559A.DAT";
    facts.outcome = TransmitOutcome::Transferred;
    return facts;
}

// A journal of n entries, written once per size and reused.
std::string journalOf(const TempDir& dir, long n) {
    const std::string path = dir.file("journal-" + std::to_string(n));
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        std::fclose(f);
        return path;
    }
    JournalFile journal(path);
    const JournalEvent event = transmitEvent(sampleFacts());
    for (long i = 0; i < n; ++i) {
        journal.record(event);
    }
    return path;
}

TempDir& folder() {
    static TempDir dir;
    return dir;
}

// One append: open, lock, the last line from the end, one write, fsync. Flat in N when the end is read alone.
void BM_AppendOne(benchmark::State& state) {
    const std::string path = journalOf(folder(), state.range(0));
    JournalFile journal(path);
    const JournalEvent event = transmitEvent(sampleFacts());
    for (auto _ : state) {
        journal.record(event);
    }
}
BENCHMARK(BM_AppendOne)->Arg(10)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_ReadAndVerify(benchmark::State& state) {
    const std::string path = journalOf(folder(), state.range(0));
    for (auto _ : state) {
        const auto lines = readJournal(path);
        benchmark::DoNotOptimize(verifyJournalChain(lines));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndVerify)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
