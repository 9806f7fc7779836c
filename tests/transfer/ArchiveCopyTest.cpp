/*
 * Tests copyFileWithLog on two paths. Under each fault in DiskFaults, copying over an earlier
 * archive copy must fail, log one message ending in the fault's reason, and leave the earlier copy
 * and the folder's contents unchanged, unless that fault removes the folder. A source that is a
 * FIFO must fail with a "not a regular file" log and create no target.
 */
#include "transfer/ArchiveCopy.h"

#include "support/DiskFault.h"
#include "support/OperatorRecorder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// A copy that meets a disk fault logs the failure's own message and leaves an earlier copy of the sample whole.
TEST(ArchiveCopy, ADiskFaultLeavesTheEarlierCopyWholeAndIsLogged) {
    for (const DiskFault& fault : DiskFaults) {
        SCOPED_TRACE(fault.what);
        TempDir dir;
        const std::string report = dir.write("report.csv", "LIMSID,123456\r\nCOMPONENTS\r\n");
        const std::string folder = dir.file("archive");
        std::filesystem::create_directory(folder);
        const std::string copy = folder + "/123456.csv";
        std::ofstream(copy, std::ios::binary) << "LIMSID,123456\r\n(earlier)\r\n";
        OperatorRecorder op;

        // The fault is armed only after the earlier copy is written, so only copyFileWithLog meets
        // it; it is disarmed before the checks so the files can be read.
        fault.arm(folder, copy);
        EXPECT_FALSE(copyFileWithLog(report, copy, op));
        fault.disarm(folder, copy);
        EXPECT_EQ(op.events, std::vector<std::string>{"log: Cannot create file \"" + copy + "\". " + fault.reason});
        if (fault.removesFolder()) {
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        EXPECT_EQ(TempDir::readFile(copy), "LIMSID,123456\r\n(earlier)\r\n");
        // The folder must hold only the earlier copy, so no temporary or partial file is left
        // behind.
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"123456.csv"});
    }
}

TEST(ArchiveCopy, ASourceThatCannotBeReadIsLogged) {
    TempDir dir;
    // A FIFO makes the path exist without being a regular file.
    mkfifo(dir.file("report.csv").c_str(), 0644);
    OperatorRecorder op;
    EXPECT_FALSE(copyFileWithLog(dir.file("report.csv"), dir.file("123456.csv"), op));
    EXPECT_EQ(op.events,
              std::vector<std::string>{"log: Cannot open file \"" + dir.file("report.csv") + "\". not a regular file"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("123456.csv")));
}

} // namespace
