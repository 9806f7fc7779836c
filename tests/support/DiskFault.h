// The faults a save can meet on disk, one row each, for tables that run every fault against a writer: a full disk,
// a write that fails part-way and a failing flush (played by the file layer), and a read-only file, a read-only
// folder and a vanished folder (made with real permission bits and a real removal). Needs neither GoogleTest nor Qt.
#pragma once

#include "base/FileIo.h"

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

struct DiskFault {
    enum class Kind { injected, readOnlyFile, readOnlyFolder, folderRemoved };

    const char* what;
    Kind kind;
    WriteFault injected; // for Kind::injected
    const char* reason;  // the system's text that a message about the failure ends with

    // Sets the fault up for the next save of file, which lies in folder and exists already.
    void arm(const std::string& folder, const std::string& file) const {
        namespace fs = std::filesystem;
        switch (kind) {
        case Kind::injected:
            injectWriteFault(injected);
            break;
        case Kind::readOnlyFile:
            fs::permissions(file, fs::perms(0444));
            break;
        case Kind::readOnlyFolder:
            fs::permissions(folder, fs::perms(0555));
            break;
        case Kind::folderRemoved:
            fs::remove_all(folder);
            break;
        }
    }

    // Takes the fault away again, so that the folder can be looked at and removed.
    void disarm(const std::string& folder, const std::string& file) const {
        namespace fs = std::filesystem;
        injectWriteFault(std::nullopt);
        std::error_code ignored;
        if (kind == Kind::readOnlyFile) {
            fs::permissions(file, fs::perms(0644), ignored);
        } else if (kind == Kind::readOnlyFolder) {
            fs::permissions(folder, fs::perms(0755), ignored);
        }
    }

    bool removesFolder() const { return kind == Kind::folderRemoved; }
};

// Every fault; a part-way failure needs a save of more than 5 bytes.
inline const DiskFault DiskFaults[] = {
    {"disk full at the first write", DiskFault::Kind::injected, {0, ENOSPC, false}, "No space left on device"},
    {"a write that fails part-way", DiskFault::Kind::injected, {5, EIO, false}, "Input/output error"},
    {"a full disk found when flushing", DiskFault::Kind::injected, {0, ENOSPC, true}, "No space left on device"},
    {"a read-only file", DiskFault::Kind::readOnlyFile, {}, "Permission denied"},
    {"a read-only folder", DiskFault::Kind::readOnlyFolder, {}, "Permission denied"},
    {"a folder that vanished", DiskFault::Kind::folderRemoved, {}, "No such file or directory"},
};

// The names in a folder, to show that a failed save left no temporary file behind.
inline std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}
