/*
 * Wraps the POSIX calls for an IPv4 stream socket: openBoundSocket creates and binds one, and
 * localEndpoint and peerEndpoint read its two ends through a shared converter as dotted text and a
 * port. Failures become the FTP client's error types, with errno turned into a Windows Sockets
 * number.
 */
#include "ftp/SocketCalls.h"

#include "ftp/FtpErrors.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

SocketEndpoint endpointOf(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    // ntohs turns the network-order port into a plain number; for example, the bytes 0x00 0x15
    // give 21.
    return {text, ntohs(address.sin_port)};
}

} // namespace

void throwBindError(int error) {
    if (error == EADDRINUSE) {
        throw BindFailed();
    }
    throw SocketError(wsaNumberFromErrno(error));
}

FileDescriptor openBoundSocket(in_addr_t address, int extraTypeFlags) {
    FileDescriptor fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | extraTypeFlags, 0));
    if (!fd.isOpen()) {
        throw SocketNotCreated();
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    // Port 0 lets the system choose a free port, which localEndpoint can report afterwards.
    local.sin_port = 0;
    if (bind(fd.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        throwBindError(errno);
    }
    return fd;
}

SocketEndpoint localEndpoint(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw SocketError(wsaNumberFromErrno(errno));
    }
    return endpointOf(address);
}

SocketEndpoint peerEndpoint(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw SocketError(wsaNumberFromErrno(errno));
    }
    return endpointOf(address);
}
