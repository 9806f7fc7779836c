// The error kinds of the FTP client, each with the exact text the operator sees.
#pragma once

#include "base/Error.h"

#include <string>

// A server reply whose code the caller does not accept. The message is the reply's text lines, each followed by
// CR LF.
class ReplyError : public Error {
public:
    ReplyError(int code, const std::string& message) : Error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A failed socket call, numbered as Windows Sockets numbers it: "Socket Error # <n>\r\n<text>".
class SocketError : public Error {
public:
    explicit SocketError(int number);
    int number() const { return m_number; }

private:
    int m_number;
};

class ConnectionClosed : public Error {
public:
    ConnectionClosed() : Error("Connection Closed Gracefully.") {}
};

class AlreadyConnected : public Error {
public:
    AlreadyConnected() : Error("Already connected.") {}
};

class NotConnected : public Error {
public:
    NotConnected() : Error("Not Connected") {}
};

class ReadTimedOut : public Error {
public:
    ReadTimedOut() : Error("Read Timeout") {}
};

class LineTooLong : public Error {
public:
    LineTooLong() : Error("Max line length exceeded.") {}
};

class SocketNotCreated : public Error {
public:
    SocketNotCreated() : Error("Cannot allocate socket.") {}
};

class BindFailed : public Error {
public:
    BindFailed() : Error("Could not bind socket. Address and port are already in use.") {}
};

class NoDataToRead : public Error {
public:
    NoDataToRead() : Error("No data to read.") {}
};

class SocketClosed : public Error {
public:
    SocketClosed() : Error("Disconnected.") {}
};

// Windows Sockets numbers that the client's own logic tells apart.
namespace Wsa {
constexpr int ConnectionAborted = 10053;
constexpr int ConnectionReset = 10054;
constexpr int Shutdown = 10058;
constexpr int TimedOut = 10060;
constexpr int AddressNotAvailable = 10049;
constexpr int HostNotFound = 11001;
} // namespace Wsa

// The Windows Sockets number for a POSIX errno value from a socket call. Values without a counterpart are kept as
// they are, so the message still names the failure.
int wsaNumberFromErrno(int error);

// The Windows Sockets number for a getaddrinfo() failure (errno is consulted for EAI_SYSTEM).
int wsaNumberFromLookupError(int lookupError, int error);

// True for a send failure after which the connection is gone and its socket is closed (10053, 10054, 10058);
// any other failure leaves the connection open.
bool sendFailureClosesConnection(int number);

// The operator's text for a Windows Sockets number; empty for numbers without one.
std::string socketErrorText(int number);
