// The program's FTP client: logs in, uploads one file in active mode, and disconnects without QUIT.
#pragma once

#include "ftp/FtpSettings.h"
#include "ftp/TcpConnection.h"

#include <string>

// "PORT a,b,c,d,p1,p2" for a data endpoint: the dotted address with commas, then the port's high and low byte.
std::string portCommand(const std::string& address, int port);

class FtpClient : public TcpConnection {
public:
    FtpClient() = default;

    std::string username;
    std::string password;
    int dataConnectTimeout = 60000; // ms to wait for the server's data connection; 0 means no limit

    // Takes the server, port and login from the [ftp] settings, as every connection of the program does.
    void applySettings(const FtpSettings& settings);
    // Opens the control connection and logs in (USER, PASS when asked, TYPE A, SYST). On any failure the
    // connection is closed and the error propagates unchanged.
    void connect();
    // Sends the local file under the remote name (STOU when the name is empty) over a data connection that the
    // server opens to us. On failure the control connection stays open for the caller to close.
    void upload(const std::string& localPath, const std::string& remoteName);
};
