#include "state/Configuration.h"

FtpSettings readFtpSettings(const ProfileFile& config) {
    FtpSettings s;
    s.host = config.readString("ftp", "host", DefaultFtpHost);
    s.username = config.readString("ftp", "username", DefaultFtpUsername);
    s.password = config.readString("ftp", "password", DefaultFtpPassword);
    s.remoteFileName = config.readString("ftp", "filename", DefaultRemoteFileName);
    s.copyToDir = config.readString("ftp", "copyto", "");
    return s;
}

std::vector<std::string> readUserEntries(const ProfileFile& config) {
    std::vector<std::string> entries;
    for (const std::string& key : config.readKeys("users")) {
        entries.push_back(key + "=" + config.readString("users", key, "", ProfileFile::KeyMatch::asUserNames));
    }
    return entries;
}
