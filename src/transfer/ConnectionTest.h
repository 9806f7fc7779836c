// The administrator's test of the [ftp] settings: the login Transmit makes, then disconnect, storing nothing.
#pragma once

#include <string>
#include <vector>

class FtpClient;
class Journal;
struct FtpSettings;

struct ConnectionTestResult {
    bool connected = false;
    // The FTP layer's error text, as Transmit's error box would show it (before its full stop rule).
    std::string message;
    // The exchange: "> " and each command sent ("> PASS ****" without the password), "< " and each reply line.
    std::vector<std::string> dialogue;
};

// Connects and logs in through the client with the [ftp] settings exactly as Transmit does (greeting, USER, PASS
// when asked, TYPE A, SYST), then disconnects without QUIT and without any transfer. An FTP failure is a result, not an
// error: the client is disconnected and the message kept. A connectionTest entry goes to the journal when one is given,
// with administrator as its user.
ConnectionTestResult testFtpConnection(FtpClient& ftp, const FtpSettings& settings, Journal* journal,
                                       const std::string& administrator);
