// The [ftp] settings and the [users] section of "VarloXfer.ini".
#pragma once

#include "app/ProfileFile.h"

#include <string>
#include <vector>

inline constexpr const char* ConfigFileBaseName = "VarloXfer.ini";
inline constexpr const char* DefaultFtpHost = "localhost";
inline constexpr const char* DefaultFtpUsername = "XKTFS_TKNQ";
inline constexpr const char* DefaultFtpPassword = "QM7305";
inline constexpr const char* DefaultRemoteFileName = "VAA5559A.DAT";

struct FtpSettings {
    std::string Host;
    std::string Username;
    std::string Password;
    std::string RemoteFileName;
    std::string CopyToDir; // empty: no archive copy
};

// Reads [ftp] in the order host, username, password, filename, copyto, each with its default.
FtpSettings ReadFtpSettings(const ProfileFile& config);

// One "name=password" entry per key of [users], in file order.
std::vector<std::string> ReadUserEntries(const ProfileFile& config);
