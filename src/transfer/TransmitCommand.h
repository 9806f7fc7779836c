// The transmit command: login, checks, transfer file, FTP upload and archive copy, in one sequence.
#pragma once

#include "base/Operator.h"

#include <string>
#include <vector>

class FtpClient;
class Journal;
class MappingList;
struct FtpSettings;
struct Sample;

// What the transmit command asks of the screen besides log lines and notices.
class TransmitScreen : public Operator {
public:
    // Shows the login dialog modally with whatever its fields hold; true when closed with OK.
    virtual bool showLoginDialog() = 0;
    virtual std::string loginName() = 0;
    virtual std::string loginPassword() = 0;
    virtual void clearLoginFields() = 0;
    // The text of the sample-number box, as it stands; read once per command.
    virtual std::string sampleNumberText() = 0;
    virtual void setTransmitEnabled(bool enabled) = 0;
    // A wait cursor while the network and the disk are busy.
    virtual void setBusy(bool busy) = 0;
};

struct TransmitInputs {
    const Sample* sample = nullptr; // absent: the command does nothing
    const std::vector<std::string>* userList = nullptr;
    const MappingList* fieldMap = nullptr;
    const MappingList* fieldMap2 = nullptr;
    std::string transferFilePath;          // the executable's folder + "varlodata.dat"
    const FtpSettings* settings = nullptr; // server, login, remote file name and archive folder
    FtpClient* ftp = nullptr;              // takes the server and login from settings as it connects
    Journal* journal = nullptr;            // gets one transmit entry per attempt; none: nothing is journaled
};

// The four characters that mark the operator in every record: the first four of the login name,
// with spaces in front of a shorter name.
std::string operatorTag(const std::string& loginName);

// Runs the whole command. Errors of the transfer file and of the FTP layer propagate to the caller
// (which shows them) after the client was disconnected and the Transmit button enabled again. Every attempt that
// gets past the login dialog with a sample loaded is journaled before the command reports how it ended: before a
// refusal's notice, before an error reaches the caller, after the archive copy's log line.
void runTransmitCommand(TransmitScreen& screen, const TransmitInputs& in);
