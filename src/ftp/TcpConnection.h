// One blocking IPv4 TCP connection that reads FTP replies line by line and sends lines and files.
#pragma once

#include "base/FileDescriptor.h"
#include "ftp/FtpReply.h"

#include <netinet/in.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The address of a host that needs no look-up, in network order: "localhost" in any letter case (127.0.0.1), or
// four dot-separated whole numbers from 0 to 255. Nothing for any other host, which is looked up as a name:
// "1.2.3.256", "1.2.3" and the empty host among them.
std::optional<in_addr_t> addressWithoutLookUp(const std::string& host);

class TcpConnection {
public:
    // Closed: no socket. Open: connected. Shut: the socket was closed under us (peer closed, a failure); reads and
    // writes then raise ConnectionClosed and connect() may start afresh.
    enum class State { Closed, Open, Shut };

    TcpConnection() = default;
    virtual ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Settings.
    std::string host;
    int port = 21;
    int readTimeout = 0; // ms for one wait for incoming data; 0 sets no limit of its own
    int maxLineLength = 16384;
    int recvBufferSize = 32768;
    int sendBufferSize = 32768;
    // Bounds so that a dead server or a firewall cannot freeze the caller for good; 0 means no limit.
    int connectTimeout = 30000; // ms for the TCP connect
    int replyTimeout = 60000;   // ms for one whole reply (or one readLine)
    int sendTimeout = 60000;    // ms a send may go without the peer taking any bytes
    // Bytes of all lines of one reply together; a server that never ends a multi-line reply fails with LineTooLong
    // instead of filling memory until the reply wait ends. 0 means no limit.
    int maxReplyLength = 1 << 20;
    // Sees the dialogue as it happens: each command line as sent (fromServer false) and each reply line as read,
    // blank ones left out (true). Unset by default; the connection test shows the exchange with it.
    std::function<void(const std::string& line, bool fromServer)> transcript;

    // Opens the connection to host:port. Throws AlreadyConnected when open (nothing changes), SocketNotCreated,
    // BindFailed or SocketError; after a failure the connection is Shut.
    void connect();
    // Closes without sending or reading anything; the input buffer is kept until the next connect().
    void disconnect();
    bool isConnected() const { return m_state == State::Open; }
    State connectionState() const { return m_state; }

    // Sends the text followed by CR LF as one block.
    void writeLine(const std::string& text);
    // Sends the whole file from its first byte in chunks of sendBufferSize. Throws NoDataToRead when the file ends
    // before its size said.
    void writeStream(int fd);
    // The next line without its LF and without one CR before it. Throws LineTooLong, NotConnected,
    // ConnectionClosed, ReadTimedOut or SocketError.
    std::string readLine();

    // Reads one reply into lastReply and returns its code, unchecked.
    int readReply();
    // As above; throws ReplyError when the code is not one of the accepted ones.
    int readReply(const std::vector<int>& accepted);
    int sendCommand(const std::string& command, const std::vector<int>& accepted);
    // A single accepted code; -1 means no check.
    int sendCommand(const std::string& command, int code);
    const FtpReply& lastReply() const { return m_lastReply; }

    const std::string& localAddress() const { return m_localAddress; }
    int localPort() const { return m_localPort; }
    const std::string& peerAddress() const { return m_peerAddress; }
    int peerPort() const { return m_peerPort; }

protected:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    static Deadline deadlineAfter(int milliseconds);
    // Milliseconds left until the deadline for poll(): -1 for none, at least 0.
    static int millisecondsLeft(const Deadline& deadline);

    // Takes over an accepted socket as this connection's open socket.
    void adoptSocket(int fd);
    // Closes the socket so that the peer sees a reset, not an orderly end: for data that must not count as whole.
    void abort();
    // Closes the socket after a failure or the peer's close; the connection becomes Shut.
    void closeAfterFailure();
    // Reads both ends' addresses of the socket; throws SocketError.
    void readAddresses();

    FileDescriptor m_fd;
    State m_state = State::Closed;
    std::string m_localAddress;
    int m_localPort = 0;
    std::string m_peerAddress;
    int m_peerPort = 0;

private:
    std::string readLineBefore(const Deadline& deadline);
    void receiveMore(const Deadline& deadline);
    void sendBlock(const char* data, size_t size);
    void connectSocket(unsigned int address);
    size_t pendingInput() const { return m_input.size() - m_inputStart; }

    std::string m_input; // bytes received; those before m_inputStart are consumed
    size_t m_inputStart = 0;
    FtpReply m_lastReply;
};
