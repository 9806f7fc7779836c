#include "ftp/DataListener.h"

#include "ftp/FtpErrors.h"
#include "ftp/SocketCalls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

DataListener::~DataListener() {
    closeListener();
}

void DataListener::closeListener() {
    if (m_listenFd >= 0) {
        close(m_listenFd);
        m_listenFd = -1;
    }
}

void DataListener::listen() {
    closeListener();
    in_addr_t address = htonl(INADDR_ANY);
    if (!boundIp.empty() && inet_pton(AF_INET, boundIp.c_str(), &address) != 1) {
        throw SocketError(Wsa::AddressNotAvailable);
    }
    m_listenFd = openBoundSocket(address, SOCK_NONBLOCK);
    SocketEndpoint bound;
    try {
        bound = localEndpoint(m_listenFd);
        if (::listen(m_listenFd, 15) != 0) {
            throw SocketError(wsaNumberFromErrno(errno));
        }
    } catch (...) {
        closeListener();
        throw;
    }
    m_localAddress = bound.address;
    m_localPort = bound.port;
}

void DataListener::accept() {
    if (m_listenFd < 0) {
        throw NotConnected();
    }
    auto deadline = deadlineAfter(acceptTimeout);
    int fd = -1;
    while (fd < 0) {
        pollfd entry{m_listenFd, POLLIN, 0};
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
        fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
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
