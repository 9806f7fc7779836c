#include "base/FileIo.h"

#include "base/Error.h"
#include "base/FileDescriptor.h"
#include "support/DiskFault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// A socket file at the path, as a local server leaves one.
void makeSocketFile(const std::string& path) {
    FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
}

TEST(FileIo, ReadsOnlyRegularFilesUpToTheLimit) {
    TempDir dir;
    dir.write("ten.txt", "0123456789");
    mkfifo(dir.file("fifo").c_str(), 0644); // nobody ever writes to it
    makeSocketFile(dir.file("socket"));
    const struct {
        const char* what;
        std::string path;
        size_t limit;
        ReadOutcome outcome;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"a file of the limit's size", dir.file("ten.txt"), 10, ReadOutcome::whole, "0123456789", ""},
        {"a file one byte over the limit", dir.file("ten.txt"), 9, ReadOutcome::tooLarge, "", "larger than 9 bytes"},
        {"a missing file", dir.file("missing.txt"), 10, ReadOutcome::missing, "", "No such file or directory"},
        {"a folder", dir.dir(), 10, ReadOutcome::cannotOpen, "", "Is a directory"},
        {"an endless device", "/dev/zero", 10, ReadOutcome::notRegular, "", "not a regular file"},
        {"a FIFO without a writer", dir.file("fifo"), 10, ReadOutcome::notRegular, "", "not a regular file"},
        {"a socket", dir.file("socket"), 10, ReadOutcome::cannotOpen, "", "No such device or address"},
        // Its size reads as 0, so only the check while reading can see that it is longer: as for a file that grows.
        {"a file longer than its size says", "/proc/self/status", 16, ReadOutcome::tooLarge, "",
         "larger than 16 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        FileContents contents = readInputFile(c.path, c.limit);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(contents.outcome, c.outcome);
        EXPECT_EQ(contents.bytes, c.bytes);
        EXPECT_EQ(contents.reason, c.reason);
    }
    EXPECT_EQ(readInputFile("/proc/self/status").outcome, ReadOutcome::whole);
    EXPECT_EQ(MaxInputFileSize, size_t{64} << 20);
}

TEST(FileIo, AFileThatCannotBeReadWholeIsAnErrorNamingIt) {
    TempDir dir;
    mkfifo(dir.file("fifo").c_str(), 0644);
    EXPECT_EQ(errorOf([&] { readFileIfExists(dir.file("fifo")); }),
              "Cannot open file \"" + dir.file("fifo") + "\". not a regular file");
    EXPECT_EQ(errorOf([&] { readWholeFile(dir.file("missing")); }),
              "Cannot open file \"" + dir.file("missing") + "\". No such file or directory");
    EXPECT_FALSE(readFileIfExists(dir.file("missing")));
}

// Every fault leaves the old file whole and no temporary file behind, and names the file and the reason.
TEST(FileIo, AFailedSaveKeepsTheOldFileWhole) {
    for (const DiskFault& fault : DiskFaults) {
        SCOPED_TRACE(fault.what);
        TempDir dir;
        const std::string folder = dir.file("app");
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/data.txt";
        std::ofstream(path, std::ios::binary) << "old contents\r\n";

        fault.arm(folder, path);
        EXPECT_EQ(errorOf([&] { writeFileAtomically(path, "new contents that are longer\r\n"); }),
                  "Cannot create file \"" + path + "\". " + fault.reason);
        fault.disarm(folder, path);
        if (fault.removesFolder()) {
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        EXPECT_EQ(TempDir::readFile(path), "old contents\r\n");
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"data.txt"});
        // The fault is gone with its one failure: the next save works.
        writeFileAtomically(path, "new\r\n");
        EXPECT_EQ(TempDir::readFile(path), "new\r\n");
    }
}

// The byte count runs across saves, so a test can let the first saves through and fail a later one part-way.
TEST(FileIo, AnInjectedFaultCountsBytesAcrossSaves) {
    TempDir dir;
    injectWriteFault(WriteFault{12, ENOSPC, false});
    writeFileAtomically(dir.file("a"), "0123456789"); // 10 bytes: passes
    EXPECT_EQ(errorOf([&] { writeFileAtomically(dir.file("b"), "abcdef"); }),
              "Cannot create file \"" + dir.file("b") + "\". No space left on device");
    writeFileAtomically(dir.file("c"), "xyz");
    injectWriteFault(std::nullopt);
    EXPECT_EQ(namesIn(dir.dir()), (std::set<std::string>{"a", "c"}));
}

} // namespace
