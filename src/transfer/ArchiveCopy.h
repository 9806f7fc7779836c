// The archive copy of a transmitted report.
#pragma once

#include <optional>
#include <string>

class Operator;

// copyToDir + "/" (unless it ends with one) + sample number + ".csv". Nothing when the sample number
// would leave the folder or name no file ("/" inside, "." or ".."), since it is typed by the operator.
std::optional<std::string> archiveFileName(const std::string& copyToDir, const std::string& sampleNumber);

// Copies source to destination byte for byte, replacing an existing file. Returns false after logging
// the failure's own message (naming the file by its full path, and the system's reason) through op.
// The old destination stays whole when the copy fails part-way.
bool copyFileWithLog(const std::string& source, const std::string& destination, Operator& op);
