// Configuration and mapping files far larger than a laboratory's: how start-up reading, a login, a configuration
// write and a mapping load grow with them.
#include "base/Operator.h"
#include "base/ProfileFile.h"
#include "mapping/MappingList.h"
#include "state/Configuration.h"
#include "users/UserList.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class QuietOperator : public Operator {
public:
    void appendLog(const DisplayText&) override {}
    void showNotice(const DisplayText&) override {}
};

// One temporary folder for the run, removed with its files at exit.
std::string benchFile(const std::string& name) {
    static struct Folder {
        std::string path;
        Folder() {
            char dir[] = "/tmp/varlo-bench-XXXXXX";
            if (mkdtemp(dir) == nullptr) {
                std::abort();
            }
            path = dir;
        }
        ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    } folder;
    return folder.path + "/" + name;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = benchFile(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string userName(long i) {
    char name[32];
    std::snprintf(name, sizeof name, "user%06ld", i);
    return name;
}

// [ftp] and a [users] section of n users, each with a password like a laboratory's.
std::string configWithUsers(long n) {
    std::string text = "[ftp]\r\nhost=127.0.0.1\r\nfilename=VAA5559A.DAT\r\ncopyto=\r\n[users]\r\n";
    for (long i = 0; i < n; ++i) {
        text += userName(i) + "=pw" + std::to_string(i * 7919 % 100000) + "\r\n";
    }
    return text;
}

// Start-up's reading of [users]: the key names, then each key's value.
void BM_ReadUserEntries(benchmark::State& state) {
    const ProfileFile config(writeFile("users.ini", configWithUsers(state.range(0))));
    size_t users = 0;
    for (auto _ : state) {
        users = readUserEntries(config).size();
        benchmark::DoNotOptimize(users);
    }
    state.counters["users_read"] = static_cast<double>(users);
    state.SetComplexityN(state.range(0));
}

// A login of the last user in the list that start-up read.
void BM_CheckLoginOfTheLastUser(benchmark::State& state) {
    const ProfileFile config(writeFile("users.ini", configWithUsers(state.range(0))));
    const std::vector<std::string> users = readUserEntries(config);
    const std::string last = users.back();
    QuietOperator op;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            checkLogin(users, userName(static_cast<long>(users.size()) - 1), last.substr(last.find('=') + 1), op));
    }
    state.SetComplexityN(static_cast<long>(users.size()));
}

// [ftp] behind n other sections: the start-up reads of [ftp].
void BM_ReadFtpSettingsAfterManySections(benchmark::State& state) {
    std::string text;
    for (long i = 0; i < state.range(0); ++i) {
        text += "[section" + std::to_string(i) + "]\r\nkey=value\r\n";
    }
    text += "[ftp]\r\nhost=127.0.0.1\r\n";
    const ProfileFile config(writeFile("sections.ini", text));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readFtpSettings(config).host);
    }
    state.SetComplexityN(state.range(0));
}

// A password change in a [users] section where one key is repeated n times.
void BM_WriteRepeatedKey(benchmark::State& state) {
    std::string text = "[ftp]\r\nhost=127.0.0.1\r\n[users]\r\n";
    for (long i = 0; i < state.range(0); ++i) {
        text += "operator=pw" + std::to_string(i) + "\r\n";
    }
    ProfileFile config(writeFile("repeated.ini", text));
    long n = 0;
    for (auto _ : state) {
        config.writeString("users", "operator", "new" + std::to_string(++n));
    }
    state.SetComplexityN(state.range(0));
}

// Start-up's load of a mapping file of n lines, then the lookups of a table fill for 100 components.
void BM_LoadMappingFileAndLookUp(benchmark::State& state) {
    std::string text;
    for (long i = 0; i < state.range(0); ++i) {
        text += "C" + std::to_string(i % 14 + 1) + " COMPONENT " + std::to_string(i) + "\tT" +
                std::to_string(i % 1000) + "\r\n";
    }
    const std::string path = writeFile("Fields.txt", text);
    for (auto _ : state) {
        MappingList list = MappingList::loadMappingFile(path);
        for (long i = 0; i < 100; ++i) {
            benchmark::DoNotOptimize(list.value("c1 component " + std::to_string(i * 14)));
        }
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ReadUserEntries)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLoginOfTheLastUser)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFtpSettingsAfterManySections)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_WriteRepeatedKey)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_LoadMappingFileAndLookUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
