// Where and as whom the transfer file is uploaded, and where the report is archived: the [ftp] section's values.
#pragma once

#include <string>

struct FtpSettings {
    std::string host;
    int port = 21; // the configuration has no key for it
    std::string username;
    std::string password;
    std::string remoteFileName;
    std::string copyToDir; // empty: no archive copy
};
