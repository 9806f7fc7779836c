// The transmit command: login, checks, transfer file, FTP upload and archive copy, in one sequence.
#pragma once

#include "app/Operator.h"

#include <string>
#include <vector>

class FtpClient;
class MappingList;
struct TOneSample;

// What the transmit command asks of the screen besides log lines and notices.
class TransmitScreen : public Operator {
public:
    // Shows the login dialog modally with whatever its fields hold; true when closed with OK.
    virtual bool ShowLoginDialog() = 0;
    virtual std::string LoginName() = 0;
    virtual std::string LoginPassword() = 0;
    virtual void ClearLoginFields() = 0;
    // The text of the sample-number box, as it stands.
    virtual std::string SampleNumberText() = 0;
    virtual void SetTransmitEnabled(bool enabled) = 0;
    // A wait cursor while the network and the disk are busy.
    virtual void SetBusy(bool busy) = 0;
};

struct TransmitInputs {
    const TOneSample* Sample = nullptr; // absent: the command does nothing
    const std::vector<std::string>* UserList = nullptr;
    const MappingList* FieldMap = nullptr;
    const MappingList* FieldMap2 = nullptr;
    std::string TransferFilePath; // the executable's folder + "varlodata.dat"
    std::string RemoteFileName;
    std::string CopyToDir; // empty: no archive copy
    FtpClient* Ftp = nullptr;
};

// The four characters that mark the operator in every record: the first four of the login name,
// with spaces in front of a shorter name.
std::string OperatorTag(const std::string& loginName);

// Runs the whole command. Errors of the transfer file and of the FTP layer propagate to the caller
// (which shows them) after the client was disconnected and the Transmit button enabled again.
void RunTransmitCommand(TransmitScreen& screen, const TransmitInputs& in);
