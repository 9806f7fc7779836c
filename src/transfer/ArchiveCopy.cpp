#include "transfer/ArchiveCopy.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/Operator.h"
#include "base/Paths.h"

namespace {

// The line for a failure that carries no message of its own.
DisplayText couldNotCopy(const std::string& source, const std::string& destination) {
    DisplayText line("Could not copy ");
    line.appendFileName(fullPath(source)).append(" to ").appendFileName(fullPath(destination));
    return line;
}

} // namespace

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
    } catch (const Error& e) {
        op.appendLog(e.displayText().bytes().empty() ? couldNotCopy(source, destination) : e.displayText());
        return false;
    } catch (const std::exception& e) {
        op.appendLog(*e.what() == '\0' ? couldNotCopy(source, destination) : DisplayText(e.what()));
        return false;
    }
}
