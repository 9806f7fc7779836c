/*
 * Opens a non-blocking listening socket for the server's data connection. accept then waits in
 * poll for one incoming connection and hands the accepted descriptor to the TcpConnection base
 * through adoptSocket. listen must run first, and accept closes the listener on every path after
 * its first check.
 */
#include "ftp/DataListener.h"

#include "ftp/FtpErrors.h"
#include "ftp/SocketCalls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

DataListener::~DataListener() = default;

void DataListener::closeListener() {
    m_listenFd.reset();
}

void DataListener::listen() {
    closeListener();
    in_addr_t address = htonl(INADDR_ANY);
    // An address that inet_pton cannot parse is reported as Wsa::AddressNotAvailable.
    if (!boundIp.empty() && inet_pton(AF_INET, boundIp.c_str(), &address) != 1) {
        throw SocketError(Wsa::AddressNotAvailable);
    }
    m_listenFd = openBoundSocket(address, SOCK_NONBLOCK);
    SocketEndpoint bound;
    try {
        bound = localEndpoint(m_listenFd.get());
        if (::listen(m_listenFd.get(), 15) != 0) {
            throw SocketError(wsaNumberFromErrno(errno));
        }
    } catch (...) {
        // Closing here keeps a failed listen from leaving a listener that accept would take as
        // open.
        closeListener();
        throw;
    }
    m_localAddress = bound.address;
    m_localPort = bound.port;
}

void DataListener::accept() {
    if (!m_listenFd.isOpen()) {
        throw NotConnected();
    }
    auto deadline = deadlineAfter(acceptTimeout);
    int fd = -1;
    while (fd < 0) {
        pollfd entry{m_listenFd.get(), POLLIN, 0};
        int ready = poll(&entry, 1, millisecondsLeft(deadline));
        if (ready == 0) {
            closeListener();
            throw SocketError(Wsa::TimedOut);
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            int error = errno;
            closeListener();
            throw SocketError(wsaNumberFromErrno(error));
        }
        fd = accept4(m_listenFd.get(), nullptr, nullptr, SOCK_CLOEXEC);
        // Non-blocking listener: a connection reset before we took it leaves nothing to accept; keep waiting.
        if (fd < 0 && errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) {
            int error = errno;
            closeListener();
            throw SocketError(wsaNumberFromErrno(error));
        }
    }
    closeListener();
    adoptSocket(fd);
}
