// One blocking IPv4 TCP connection that reads FTP replies line by line and sends lines and files.
#pragma once

#include "ftp/FtpReply.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class TcpConnection {
public:
    // Closed: no socket. Open: connected. Shut: the socket was closed under us (peer closed, a failure); reads and
    // writes then raise ConnectionClosed and Connect may start afresh.
    enum class State { Closed, Open, Shut };

    TcpConnection() = default;
    virtual ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Settings.
    std::string Host;
    int Port = 21;
    int ReadTimeout = 0; // ms for one wait for incoming data; 0 sets no limit of its own
    int MaxLineLength = 16384;
    int RecvBufferSize = 32768;
    int SendBufferSize = 32768;
    // Bounds so that a dead server or a firewall cannot freeze the caller for good; 0 means no limit.
    int ConnectTimeout = 30000; // ms for the TCP connect
    int ReplyTimeout = 60000;   // ms for one whole reply (or one ReadLine)
    int SendTimeout = 60000;    // ms a send may go without the peer taking any bytes
    // Bytes of all lines of one reply together; a server that never ends a multi-line reply fails with LineTooLong
    // instead of filling memory until the reply wait ends. 0 means no limit.
    int MaxReplyLength = 1 << 20;

    // Opens the connection to Host:Port. Throws AlreadyConnected when open (nothing changes), SocketNotCreated,
    // BindFailed or SocketError; after a failure the connection is Shut.
    void Connect();
    // Closes without sending or reading anything; the input buffer is kept until the next Connect.
    void Disconnect();
    bool IsConnected() const { return m_state == State::Open; }
    State ConnectionState() const { return m_state; }

    // Sends the text followed by CR LF as one block.
    void WriteLine(const std::string& text);
    // Sends the whole file from its first byte in chunks of SendBufferSize. Throws NoDataToRead when the file ends
    // before its size said.
    void WriteStream(int fd);
    // The next line without its LF and without one CR before it. Throws LineTooLong, NotConnected,
    // ConnectionClosed, ReadTimedOut or SocketError.
    std::string ReadLine();

    // Reads one reply into LastReply and returns its code, unchecked.
    int ReadReply();
    // As above; throws ReplyError when the code is not one of the accepted ones.
    int ReadReply(const std::vector<int>& accepted);
    int SendCommand(const std::string& command, const std::vector<int>& accepted);
    // A single accepted code; -1 means no check.
    int SendCommand(const std::string& command, int code);
    const FtpReply& LastReply() const { return m_lastReply; }

    const std::string& LocalAddress() const { return m_localAddress; }
    int LocalPort() const { return m_localPort; }
    const std::string& PeerAddress() const { return m_peerAddress; }
    int PeerPort() const { return m_peerPort; }

protected:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    static Deadline DeadlineAfter(int milliseconds);
    // Milliseconds left until the deadline for poll(): -1 for none, at least 0.
    static int MillisecondsLeft(const Deadline& deadline);

    // Takes over an accepted socket as this connection's open socket.
    void AdoptSocket(int fd);
    // Closes the socket so that the peer sees a reset, not an orderly end: for data that must not count as whole.
    void Abort();
    // Closes the socket after a failure or the peer's close; the connection becomes Shut.
    void CloseAfterFailure();
    // Reads both ends' addresses of the socket; throws SocketError.
    void ReadAddresses();

    int m_fd = -1;
    State m_state = State::Closed;
    std::string m_localAddress;
    int m_localPort = 0;
    std::string m_peerAddress;
    int m_peerPort = 0;

private:
    std::string ReadLineBefore(const Deadline& deadline);
    std::string ReadNonBlankLine(const Deadline& deadline);
    void ReceiveMore(const Deadline& deadline);
    void SendBlock(const char* data, size_t size);
    void ConnectSocket(unsigned int address);
    size_t PendingInput() const { return m_input.size() - m_inputStart; }

    std::string m_input; // bytes received; those before m_inputStart are consumed
    size_t m_inputStart = 0;
    FtpReply m_lastReply;
};
