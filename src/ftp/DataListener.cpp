#include "ftp/DataListener.h"

#include "ftp/FtpErrors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

[[noreturn]] void throwSocketError() {
    throw SocketError(wsaNumberFromErrno(errno));
}

} // namespace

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
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!boundIp.empty() && inet_pton(AF_INET, boundIp.c_str(), &address.sin_addr) != 1) {
        throw SocketError(Wsa::AddressNotAvailable);
    }
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0) {
        throw SocketNotCreated();
    }
    try {
        if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (errno == EADDRINUSE) {
                throw BindFailed();
            }
            throwSocketError();
        }
        socklen_t length = sizeof address;
        if (getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throwSocketError();
        }
        if (::listen(m_listenFd, 15) != 0) {
            throwSocketError();
        }
    } catch (...) {
        closeListener();
        throw;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    m_localAddress = text;
    m_localPort = ntohs(address.sin_port);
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
