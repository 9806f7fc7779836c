#include "transfer/ArchiveCopy.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/Operator.h"
#include "base/Paths.h"

std::optional<std::string> archiveFileName(const std::string& copyToDir, const std::string& sampleNumber) {
    if (sampleNumber.find('/') != std::string::npos || sampleNumber.find('\0') != std::string::npos ||
        sampleNumber == "." || sampleNumber == "..") {
        return std::nullopt;
    }
    std::string name = copyToDir;
    if (name.empty() || name.back() != '/') {
        name += '/';
    }
    return name + sampleNumber + ".csv";
}

bool copyFileWithLog(const std::string& source, const std::string& destination, Operator& op) {
    try {
        // Reports are small; reading them whole lets the copy replace the old file in one step.
        const std::string bytes = readWholeFile(source);
        writeFileAtomically(destination, bytes);
        return true;
    } catch (const std::exception& e) {
        std::string message = e.what();
        op.appendLog(message.empty() ? "Could not copy " + fullPath(source) + " to " + fullPath(destination)
                                     : message);
        return false;
    }
}
