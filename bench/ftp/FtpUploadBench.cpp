// Times uploads of one large file to a local vsftpd with our FTP client and with curl in active mode, and prints
// both medians and their ratio. "--put HOST PORT USER PASSWORD FILE NAME" makes one upload with our client, so
// that both clients are timed the same way: as a process from start to exit.
#include "ftp/FtpClient.h"
#include "support/FtpDaemons.h"
#include "support/TempDir.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

int put(char** argv) {
    try {
        FtpClient client;
        client.host = argv[0];
        client.port = std::stoi(argv[1]);
        client.username = argv[2];
        client.password = argv[3];
        client.connect();
        client.upload(argv[4], argv[5]);
        client.disconnect();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}

// Runs the command and returns its wall-clock time in milliseconds, or -1 when it failed.
double timeProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& arg : command) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 8 && std::string(argv[1]) == "--put") {
        return put(argv + 2);
    }
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 5;
    const long long megabytes = argc > 2 ? std::stoll(argv[2]) : 100;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();

    VsftpdDaemon daemon;
    TempDir dir;
    const std::string file = dir.file("upload.dat");
    {
        // Random bytes, CR and LF among them; one random megabyte repeated.
        std::mt19937 random(42);
        std::string block(1 << 20, '\0');
        for (char& c : block) {
            c = static_cast<char>(random() & 0xff);
        }
        std::ofstream out(file, std::ios::binary);
        for (long long i = 0; i < megabytes; ++i) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    const auto size = std::filesystem::file_size(file);
    const std::string port = std::to_string(daemon.port());
    const std::vector<std::string> ours = {self,          "--put",           "127.0.0.1", port,
                                           daemon.user(), daemon.password(), file,        "ours.dat"};
    const std::vector<std::string> curl = {"curl",
                                           "-sS",
                                           "--disable-eprt",
                                           "--ftp-port",
                                           "127.0.0.1",
                                           "-T",
                                           file,
                                           "--user",
                                           daemon.user() + ":" + daemon.password(),
                                           "ftp://127.0.0.1:" + port + "/curl.dat"};

    std::vector<double> ourTimes;
    std::vector<double> curlTimes;
    for (int round = 0; round < rounds; ++round) {
        // Alternate who goes first, so that neither always meets a warmer cache.
        for (int turn = 0; turn < 2; ++turn) {
            bool oursNow = (round + turn) % 2 == 0;
            const std::string name = oursNow ? "ours.dat" : "curl.dat";
            double ms = timeProcess(oursNow ? ours : curl);
            if (ms < 0 || !daemon.hasStored(name) || std::filesystem::file_size(daemon.rootDir() + name) != size) {
                std::cerr << (oursNow ? "our client" : "curl") << " failed to upload the file\n";
                return 1;
            }
            std::filesystem::remove(daemon.rootDir() + name);
            (oursNow ? ourTimes : curlTimes).push_back(ms);
        }
    }
    double ourMedian = median(ourTimes);
    double curlMedian = median(curlTimes);
    std::printf("upload of %lld MB to vsftpd on 127.0.0.1, median of %d rounds\n", megabytes, rounds);
    std::printf("  our client: %8.1f ms\n", ourMedian);
    std::printf("  curl:       %8.1f ms\n", curlMedian);
    std::printf("  ratio ours/curl: %.2f\n", ourMedian / curlMedian);
    return 0;
}
