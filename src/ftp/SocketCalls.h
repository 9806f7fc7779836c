// The socket calls that the control and the data connection share: a bound IPv4 socket, and the names of its ends.
#pragma once

#include "base/FileDescriptor.h"

#include <netinet/in.h>

#include <string>

// One end of a connection: dotted IPv4 text and port.
struct SocketEndpoint {
    std::string address;
    int port = 0;
};

// Creates an IPv4 stream socket (close-on-exec, plus extraTypeFlags such as SOCK_NONBLOCK) and binds it to the
// address (network order) and a port the system chooses. Throws SocketNotCreated, BindFailed when the address is
// in use, or SocketError; the socket is closed again on failure.
FileDescriptor openBoundSocket(in_addr_t address, int extraTypeFlags = 0);

// The error for a failed bind: BindFailed when the address and port are in use, else SocketError.
[[noreturn]] void throwBindError(int error);

// The socket's own end and its peer's. Throw SocketError.
SocketEndpoint localEndpoint(int fd);
SocketEndpoint peerEndpoint(int fd);
