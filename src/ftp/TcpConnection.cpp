/*
 * Implements a blocking IPv4 client connection. connect() resolves the host, connects within
 * connectTimeout and records both endpoints. After that, writeLine and writeStream push bytes
 * through sendBlock, while readLine and readReply pull them through readLineBefore and
 * receiveMore. Received bytes accumulate in m_input, and m_inputStart marks the prefix already
 * consumed, so lines are cut off without copying the rest each time. Every path shares m_state:
 * Closed before connect or after disconnect and abort, Open while usable, and Shut once
 * closeAfterFailure ran after the peer closed or a fatal failure. readReply feeds lines to an
 * FtpReplyParser under one deadline for the whole reply and keeps the result as lastReply.
 */
#include "ftp/TcpConnection.h"

#include "base/Text.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpReplyParser.h"
#include "ftp/SocketCalls.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Four dot-separated whole numbers from 0 to 255, read as decimal. Returns the address in network order.
std::optional<in_addr_t> parseDottedQuad(const std::string& host) {
    in_addr_t result = 0;
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part runs to the end of the string, so "1.2.3.4.5" fails: its last part "4.5"
        // holds a dot, which is not a digit.
        size_t end = part < 3 ? host.find('.', pos) : host.size();
        if (end == std::string::npos || end == pos) {
            return std::nullopt;
        }
        unsigned int value = 0;
        for (size_t i = pos; i < end; ++i) {
            char c = host[i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned int>(c - '0');
            // Checked after every digit, so a long run stops as soon as it passes 255 and cannot
            // overflow; leading zeros pass, and "010" reads as 10.
            if (value > 255) {
                return std::nullopt;
            }
        }
        result = (result << 8) | value;
        pos = end + 1;
    }
    return htonl(result);
}

in_addr_t resolveHost(const std::string& host) {
    if (auto address = addressWithoutLookUp(host)) {
        return *address;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0) {
        throw SocketError(wsaNumberFromLookupError(status, errno));
    }
    // Only the first result is used; the hints restrict results to IPv4, so ai_addr is a
    // sockaddr_in.
    in_addr_t address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return address;
}

// Waits for the events on one socket, retrying after signals. Returns false when the deadline passed first.
bool waitFor(int fd, short events, int timeoutMs, bool* failed = nullptr) {
    // A negative timeout waits without limit. Otherwise the time left is recomputed each round, so
    // a poll interrupted by a signal does not restart the full timeout.
    auto deadline = timeoutMs < 0 ? std::chrono::steady_clock::time_point::max()
                                  : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd entry{fd, events, 0};
        int wait = timeoutMs < 0
                       ? -1
                       : static_cast<int>(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                     deadline - std::chrono::steady_clock::now())
                                                                     .count()));
        int ready = poll(&entry, 1, wait);
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        // Setting failed tells a poll error apart from a timeout, so callers can report errno
        // instead of Wsa::TimedOut.
        if (errno != EINTR) {
            if (failed != nullptr) {
                *failed = true;
            }
            return false;
        }
    }
}

} // namespace

std::optional<in_addr_t> addressWithoutLookUp(const std::string& host) {
    if (equalIgnoringAsciiCase(host, "localhost")) {
        return htonl(INADDR_LOOPBACK);
    }
    return parseDottedQuad(host);
}

TcpConnection::~TcpConnection() = default;

TcpConnection::Deadline TcpConnection::deadlineAfter(int milliseconds) {
    if (milliseconds <= 0) {
        return std::nullopt;
    }
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

int TcpConnection::millisecondsLeft(const Deadline& deadline) {
    if (!deadline) {
        return -1;
    }
    // For example, 1.4 ms left truncates to 1 and is returned as 2; a deadline already passed
    // gives 0, which makes poll return at once.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    // Round up so that a wait never ends early because of truncation.
    return static_cast<int>(std::max<long long>(0, left.count() + 1));
}

void TcpConnection::connect() {
    if (m_state == State::Open) {
        throw AlreadyConnected();
    }
    m_input.clear();
    m_inputStart = 0;
    try {
        m_fd = openBoundSocket(htonl(INADDR_ANY));
    } catch (...) {
        // No socket exists yet, so there is nothing to close; Shut lets a later connect() try
        // again.
        m_state = State::Shut;
        throw;
    }
    try {
        connectSocket(resolveHost(host));
        readAddresses();
    } catch (...) {
        closeAfterFailure();
        throw;
    }
    m_state = State::Open;
}

void TcpConnection::connectSocket(unsigned int address) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    // Non-blocking only for the attempt, so that it can be bounded; the socket is blocking again afterwards.
    int flags = fcntl(m_fd.get(), F_GETFL);
    fcntl(m_fd.get(), F_SETFL, flags | O_NONBLOCK);
    if (::connect(m_fd.get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
        // EINPROGRESS or EINTR means the attempt goes on in the background. Its outcome is learned
        // by waiting until the socket is writable and then reading SO_ERROR.
        if (errno != EINPROGRESS && errno != EINTR) {
            throw SocketError(wsaNumberFromErrno(errno));
        }
        bool failed = false;
        if (!waitFor(m_fd.get(), POLLOUT, connectTimeout > 0 ? connectTimeout : -1, &failed)) {
            throw SocketError(failed ? wsaNumberFromErrno(errno) : Wsa::TimedOut);
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(m_fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
        if (error != 0) {
            throw SocketError(wsaNumberFromErrno(error));
        }
    }
    // The flags are restored only on success; when anything above throws, connect() closes the
    // socket anyway.
    fcntl(m_fd.get(), F_SETFL, flags);
}

void TcpConnection::readAddresses() {
    SocketEndpoint local = localEndpoint(m_fd.get());
    m_localAddress = local.address;
    m_localPort = local.port;
    SocketEndpoint peer = peerEndpoint(m_fd.get());
    m_peerAddress = peer.address;
    m_peerPort = peer.port;
}

void TcpConnection::adoptSocket(int fd) {
    // The adopted descriptor replaces any socket held before. When its addresses cannot be read,
    // it is closed and the connection becomes Shut.
    m_fd.reset(fd);
    m_input.clear();
    m_inputStart = 0;
    try {
        readAddresses();
    } catch (...) {
        closeAfterFailure();
        throw;
    }
    m_state = State::Open;
}

void TcpConnection::closeAfterFailure() {
    m_fd.reset();
    m_state = State::Shut;
}

void TcpConnection::abort() {
    if (m_fd.isOpen()) {
        // SO_LINGER with a zero time makes the close send a reset and discard unsent data.
        linger hard{1, 0};
        setsockopt(m_fd.get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_fd.reset();
    }
    m_state = State::Closed;
}

void TcpConnection::disconnect() {
    if (m_fd.isOpen()) {
        // The sending side is half-closed first, so the peer reads an orderly end of data before
        // the descriptor is closed.
        shutdown(m_fd.get(), SHUT_WR);
        m_fd.reset();
    }
    m_state = State::Closed;
}

void TcpConnection::writeLine(const std::string& text) {
    std::string block;
    block.reserve(text.size() + 2);
    block.append(text).append("\r\n");
    sendBlock(block.data(), block.size());
    // The transcript sees the line only after the whole block has gone out, and without its CR LF.
    if (transcript) {
        transcript(text, false);
    }
}

void TcpConnection::sendBlock(const char* data, size_t size) {
    if (m_state == State::Closed) {
        throw NotConnected();
    }
    if (m_state == State::Shut) {
        closeAfterFailure();
        throw ConnectionClosed();
    }
    size_t sent = 0;
    while (sent < size) {
        // The state can change inside this loop. A zero-byte send calls closeAfterFailure, and if
        // unread input remains the loop goes on, so the next round stops with SocketClosed.
        if (m_state != State::Open) {
            throw SocketClosed();
        }
        // Never blocks inside send, so that a peer that stops taking data is noticed (sendTimeout).
        ssize_t n = send(m_fd.get(), data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) {
            closeAfterFailure();
            if (pendingInput() == 0) {
                throw ConnectionClosed();
            }
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        // A full send buffer means waiting up to sendTimeout for room, so the bound applies to
        // each stretch without progress, not to the whole block.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            bool failed = false;
            if (!waitFor(m_fd.get(), POLLOUT, sendTimeout > 0 ? sendTimeout : -1, &failed)) {
                throw SocketError(failed ? wsaNumberFromErrno(errno) : Wsa::TimedOut);
            }
            continue;
        }
        int number = wsaNumberFromErrno(errno);
        // For 10053, 10054 and 10058 the connection is gone and becomes Shut; after any other
        // failure it stays Open.
        if (sendFailureClosesConnection(number)) {
            closeAfterFailure();
        }
        throw SocketError(number);
    }
}

void TcpConnection::writeStream(int fd) {
    struct stat info {};
    // The file is rewound first, so it is sent whole even after earlier reads or writes; the size
    // from fstat fixes how many bytes go out.
    if (lseek(fd, 0, SEEK_SET) < 0 || fstat(fd, &info) != 0) {
        throw NoDataToRead();
    }
    long long remaining = info.st_size;
    const size_t chunkSize = static_cast<size_t>(std::max(1, sendBufferSize));
    std::vector<char> chunk(chunkSize);
    while (remaining > 0) {
        size_t wanted = static_cast<size_t>(std::min<long long>(remaining, static_cast<long long>(chunkSize)));
        ssize_t got;
        do {
            got = read(fd, chunk.data(), wanted);
        } while (got < 0 && errno == EINTR);
        // A read that returns 0 while bytes remain means the file ended before the size fstat
        // reported.
        if (got <= 0) {
            throw NoDataToRead();
        }
        sendBlock(chunk.data(), static_cast<size_t>(got));
        remaining -= got;
    }
}

std::string TcpConnection::readLine() {
    return readLineBefore(deadlineAfter(replyTimeout));
}

std::string TcpConnection::readLineBefore(const Deadline& deadline) {
    const size_t maxLength = static_cast<size_t>(std::max(0, maxLineLength));
    // Bytes before searched are known to hold no LF, so each round searches only newly received
    // data.
    size_t searched = m_inputStart;
    for (;;) {
        size_t lf = m_input.find('\n', searched);
        if (lf != std::string::npos) {
            size_t length = lf - m_inputStart;
            // The limit counts the CR too: with maxLineLength 4, "abcd\r\n" has length 5 and
            // fails.
            if (length > maxLength) {
                throw LineTooLong();
            }
            if (length > 0 && m_input[lf - 1] == '\r') {
                --length;
            }
            std::string line = m_input.substr(m_inputStart, length);
            m_inputStart = lf + 1;
            if (m_inputStart == m_input.size()) {
                m_input.clear();
                m_inputStart = 0;
            }
            return line;
        }
        searched = m_input.size();
        // A partial line already longer than the limit fails without waiting for its LF.
        if (pendingInput() > maxLength) {
            throw LineTooLong();
        }
        // Lines already in the buffer were returned above, even after the connection closed; only
        // when no whole line remains does the state raise an error.
        if (m_state == State::Closed) {
            throw NotConnected();
        }
        if (m_state == State::Shut) {
            m_input.clear();
            m_inputStart = 0;
            throw ConnectionClosed();
        }
        // Drop consumed bytes before the buffer grows; offsets move with them.
        if (m_inputStart > 0) {
            m_input.erase(0, m_inputStart);
            searched -= m_inputStart;
            m_inputStart = 0;
        }
        receiveMore(deadline);
    }
}

void TcpConnection::receiveMore(const Deadline& deadline) {
    int wait = millisecondsLeft(deadline);
    // The wait is the shorter of readTimeout and the time left before the deadline. For example,
    // readTimeout 5000 with 12000 ms left waits 5000 ms, and with no deadline (-1) it also waits
    // 5000 ms.
    if (readTimeout > 0 && (wait < 0 || readTimeout < wait)) {
        wait = readTimeout;
    }
    if (!waitFor(m_fd.get(), POLLIN, wait)) {
        throw ReadTimedOut();
    }
    const size_t chunkSize = static_cast<size_t>(std::max(1, recvBufferSize));
    size_t oldSize = m_input.size();
    // The buffer grows by one chunk and then shrinks back to the bytes actually received, so a
    // failed recv leaves its size as before.
    m_input.resize(oldSize + chunkSize);
    ssize_t got;
    do {
        got = recv(m_fd.get(), m_input.data() + oldSize, chunkSize, 0);
    } while (got < 0 && errno == EINTR);
    m_input.resize(oldSize + static_cast<size_t>(std::max<ssize_t>(0, got)));
    if (got > 0) {
        return;
    }
    // The peer closed, and the connection becomes Shut. Bytes already received are still handed
    // out as lines, and ConnectionClosed comes only once none is left.
    if (got == 0) {
        closeAfterFailure();
        if (pendingInput() == 0) {
            throw ConnectionClosed();
        }
        return;
    }
    int number = wsaNumberFromErrno(errno);
    // For 10058 and 10053 the socket is closed; when unread input is left, the error is held back
    // so those bytes can still be read.
    if (number == Wsa::Shutdown || number == Wsa::ConnectionAborted) {
        closeAfterFailure();
        if (pendingInput() > 0) {
            return;
        }
    }
    throw SocketError(number);
}

int TcpConnection::readReply() {
    // One deadline for the whole reply, so that a server dribbling blank lines cannot hold us either.
    Deadline deadline = deadlineAfter(replyTimeout);
    FtpReplyParser parser(maxReplyLength > 0 ? static_cast<size_t>(maxReplyLength) : 0);
    for (;;) {
        const std::string line = readLineBefore(deadline);
        if (transcript && !trimControls(line).empty()) {
            transcript(trimControls(line), true);
        }
        if (std::optional<FtpReply> reply = parser.feed(line)) {
            m_lastReply = std::move(*reply);
            return m_lastReply.code;
        }
    }
}

int TcpConnection::readReply(const std::vector<int>& accepted) {
    int code = readReply();
    if (std::find(accepted.begin(), accepted.end(), code) == accepted.end()) {
        throw ReplyError(code, rejectionMessage(m_lastReply));
    }
    return code;
}

int TcpConnection::sendCommand(const std::string& command, const std::vector<int>& accepted) {
    writeLine(command);
    return readReply(accepted);
}

int TcpConnection::sendCommand(const std::string& command, int code) {
    writeLine(command);
    return code == -1 ? readReply() : readReply(std::vector<int>{code});
}
