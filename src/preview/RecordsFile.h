// Saving the preview's records to a file the operator chose.
#pragma once

#include <string>

// Writes bytes to path, replacing the file whole. Refuses a path that names the transfer file itself (also
// through a link or another spelling of its folder), which only Transmit writes.
// Throws Error with the message the operator sees when it refuses or the file cannot be written.
void saveRecordsFile(const std::string& path, const std::string& bytes, const std::string& transferFilePath);
