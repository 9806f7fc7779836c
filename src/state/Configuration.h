// The [ftp] settings and the [users] section of "VarloXfer.ini".
#pragma once

#include "base/ProfileContents.h"
#include "base/ProfileFile.h"
#include "ftp/FtpSettings.h"

#include <string>
#include <vector>

inline constexpr const char* ConfigFileBaseName = "VarloXfer.ini";
inline constexpr const char* DefaultFtpHost = "localhost";
inline constexpr const char* DefaultFtpUsername = "XKTFS_TKNQ";
inline constexpr const char* DefaultFtpPassword = "QM7305";
inline constexpr const char* DefaultRemoteFileName = "VAA5559A.DAT";

// Reads [ftp] in the order host, username, password, filename, copyto, each with its default.
FtpSettings readFtpSettings(const ProfileContents& config);
inline FtpSettings readFtpSettings(const ProfileFile& config) {
    return readFtpSettings(config.read());
}

// One "name=password" entry per key of [users], in file order; the time grows with the section's length.
std::vector<std::string> readUserEntries(const ProfileContents& config);
inline std::vector<std::string> readUserEntries(const ProfileFile& config) {
    return readUserEntries(config.read());
}
