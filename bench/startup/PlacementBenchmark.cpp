// The window placement's two restores before the first showing and its two saves at closing.
#include "base/ProfileFile.h"
#include "placement/PlacementValues.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A folder of its own for each benchmark run, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        char dir[] = "/tmp/varlo-bench-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            std::abort();
        }
        m_path = std::string(dir) + "/";
    }
    ~BenchFolder() { std::filesystem::remove_all(m_path); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const PlacementScreen Screen{1280, 1024, 96};

PlacementRecord placementRecord() {
    PlacementRecord record;
    record.normalPosition = {688, 324, 1284, 926};
    return record;
}

// The two restores before the window is first shown.
void BM_PlacementRestores(benchmark::State& state) {
    BenchFolder folder;
    ProfileFile file(folder.path() + PlacementFileName, PlacementFileName);
    writeWindowPlacement(file, placementRecord(), Screen, false);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            PlacementReading reading = readWindowPlacement(file, placementRecord(), Screen);
            benchmark::DoNotOptimize(reading.positionApplies);
        }
    }
}

// Closing the window: the save at the accepted close and the one at destruction, each of a placement that
// differs from the file's (the window was moved). Each rewrite waits for the disk.
void BM_PlacementSavesAtClose(benchmark::State& state) {
    BenchFolder folder;
    ProfileFile file(folder.path() + PlacementFileName, PlacementFileName);
    PlacementRecord record = placementRecord();
    for (auto _ : state) {
        record.normalPosition.left ^= 1;
        for (int i = 0; i < 2; ++i) {
            writeWindowPlacement(file, record, Screen, false);
        }
    }
}

} // namespace

BENCHMARK(BM_PlacementRestores)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementSavesAtClose)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
