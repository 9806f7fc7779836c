/*
 * Turns one parsed profile into the FTP settings and the user list; both readers take contents
 * already read, so a caller reads the file once and passes it to each.
 */
#include "state/Configuration.h"

FtpSettings readFtpSettings(const ProfileContents& config) {
    FtpSettings s;
    s.host = config.readString("ftp", "host", DefaultFtpHost);
    s.username = config.readString("ftp", "username", DefaultFtpUsername);
    s.password = config.readString("ftp", "password", DefaultFtpPassword);
    s.remoteFileName = config.readString("ftp", "filename", DefaultRemoteFileName);
    // An empty folder, the default, makes the transmit command skip the archive copy.
    s.copyToDir = config.readString("ftp", "copyto", "");
    return s;
}

std::vector<std::string> readUserEntries(const ProfileContents& config) {
    std::vector<std::string> entries;
    for (auto& [key, value] : config.readEntries("users")) {
        entries.push_back(key + "=" + value);
    }
    return entries;
}
