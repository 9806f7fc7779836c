/*
 * Reads the [ftp] settings, each key falling back to its default when absent, and turns the
 * [users] section into "key=value" strings.
 */
#include "app/Configuration.h"

FtpSettings ReadFtpSettings(const ProfileFile& config) {
    FtpSettings s;
    s.Host = config.ReadString("ftp", "host", DefaultFtpHost);
    s.Username = config.ReadString("ftp", "username", DefaultFtpUsername);
    s.Password = config.ReadString("ftp", "password", DefaultFtpPassword);
    s.RemoteFileName = config.ReadString("ftp", "filename", DefaultRemoteFileName);
    s.CopyToDir = config.ReadString("ftp", "copyto", "");
    return s;
}

std::vector<std::string> ReadUserEntries(const ProfileFile& config) {
    std::vector<std::string> entries;
    for (const std::string& key : config.ReadKeys("users")) {
        // The key comes from ReadKeys, so it exists; an empty value still gives an entry such as
        // "key=".
        entries.push_back(key + "=" + config.ReadString("users", key, ""));
    }
    return entries;
}
