// The client's end of an active-mode data connection: listens, accepts the server's one connection, sends a file.
#pragma once

#include "ftp/TcpConnection.h"

#include <string>

class DataListener : public TcpConnection {
public:
    DataListener() = default;
    ~DataListener() override;

    std::string boundIp;       // local address to listen on; empty means any
    int acceptTimeout = 60000; // ms to wait for the server's connection; 0 means no limit

    // Binds a listening socket to boundIp and a port the system chooses, backlog 15. localAddress() and localPort()
    // then name it. Throws SocketNotCreated, BindFailed or SocketError.
    void listen();
    // Accepts one connection from any address and closes the listening socket. Throws SocketError (10060 when
    // no connection came within acceptTimeout).
    void accept();
    // Ends the data connection so that the server cannot take what it received for a whole file.
    void abortTransfer() { abort(); }

private:
    void closeListener();

    FileDescriptor m_listenFd;
};
