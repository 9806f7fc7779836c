// A scripted FTP server on 127.0.0.1 for tests: plays a fixed list of steps on its own thread and records every
// byte the client sent. Every wait is bounded, so a faulty client fails the test instead of hanging it.
// Needs neither GoogleTest nor Qt.
#pragma once

#include "base/FileDescriptor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ScriptedFtpServer {
public:
    // Longest wait of a single step (for the client's next line, its connection, its data).
    static constexpr int StepTimeoutMs = 10000;

    ScriptedFtpServer() {
        m_listener.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (!m_listener.isOpen() ||
            bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener.get(), 8) != 0 ||
            getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error(std::string("scripted FTP server cannot listen: ") + std::strerror(errno));
        }
        m_port = ntohs(address.sin_port);
    }

    ~ScriptedFtpServer() {
        if (m_thread.joinable()) {
            finish(1000);
        }
    }

    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    int port() const { return m_port; }

    // Script steps, played in order after the first control connection has been accepted.
    // Sends bytes as they stand on the control connection.
    ScriptedFtpServer& send(const std::string& bytes) { return add(Kind::send, bytes); }
    // Sends the line followed by CR LF.
    ScriptedFtpServer& reply(const std::string& line) { return add(Kind::send, line + "\r\n"); }
    // Sends the bytes one at a time with a pause before each, as a server on a dying link does. Ends quietly when
    // the client has closed the connection, having given up waiting.
    ScriptedFtpServer& trickle(const std::string& bytes, int pauseMs) {
        add(Kind::trickle, bytes);
        m_steps.back().pauseMs = pauseMs;
        return *this;
    }
    // Reads one command line from the client.
    ScriptedFtpServer& readCommand() { return add(Kind::readCommand, ""); }
    // Reads one command line, then sends the reply line.
    ScriptedFtpServer& answer(const std::string& line) { return readCommand().reply(line); }
    // Connects to the address of the last PORT command, from the given local address.
    ScriptedFtpServer& connectData(const std::string& fromAddress = "127.0.0.1") {
        return add(Kind::connectData, fromAddress);
    }
    // Reads the data connection until the client closes it (connecting first if no step did).
    ScriptedFtpServer& receiveData() { return add(Kind::receiveData, ""); }
    // Ends the server's sending side of the control connection; the client sees the connection closed.
    ScriptedFtpServer& closeControl() { return add(Kind::closeControl, ""); }
    // Waits for the client to close the current control connection, then accepts the next one.
    ScriptedFtpServer& acceptControl() { return add(Kind::acceptControl, ""); }
    // Waits for the client to close the control connection, recording what it still sends.
    ScriptedFtpServer& awaitClientClose() { return add(Kind::awaitClientClose, ""); }

    void start() {
        m_thread = std::thread([this] { run(); });
    }

    // Waits for the script to end and the client to close the control connection. Returns what went wrong inside
    // the server, or an empty text when nothing did.
    std::string finish(int timeoutMs = StepTimeoutMs) {
        if (!m_thread.joinable()) {
            return m_failure;
        }
        {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; })) {
                m_stop = true;
            }
        }
        m_thread.join();
        return m_failure;
    }

    // The command lines received on all control connections, CR LF removed; a last line without CR LF included.
    std::vector<std::string> commands() const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = m_controlInput.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(m_controlInput.substr(start, end - start));
        }
        if (start < m_controlInput.size()) {
            lines.push_back(m_controlInput.substr(start));
        }
        return lines;
    }

    // All bytes received over data connections, and how many data connections were made.
    std::string data() const {
        std::lock_guard lock(m_mutex);
        return m_data;
    }
    int dataConnections() const {
        std::lock_guard lock(m_mutex);
        return m_dataConnections;
    }
    // Whether the last data connection ended in a reset rather than an orderly close.
    bool dataEndedByReset() const {
        std::lock_guard lock(m_mutex);
        return m_dataReset;
    }

private:
    enum class Kind {
        send,
        trickle,
        readCommand,
        connectData,
        receiveData,
        closeControl,
        acceptControl,
        awaitClientClose
    };
    struct Step {
        Kind kind;
        std::string text;
        int pauseMs = 0;
    };
    using Clock = std::chrono::steady_clock;

    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    ScriptedFtpServer& add(Kind kind, const std::string& text) {
        m_steps.push_back({kind, text});
        return *this;
    }

    // Waits until the socket has the events, in short slices so that finish() can stop us. Without a deadline
    // only a stop ends the wait.
    bool wait(int fd, short events, Clock::time_point deadline) {
        while (!m_stop) {
            if (Clock::now() >= deadline) {
                return false;
            }
            pollfd entry{fd, events, 0};
            int ready = poll(&entry, 1, 50);
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
        return false;
    }

    static Clock::time_point stepDeadline() { return Clock::now() + std::chrono::milliseconds(StepTimeoutMs); }

    void run() {
        try {
            acceptNext();
            for (const Step& step : m_steps) {
                play(step);
            }
            drainControl();
        } catch (const std::exception& e) {
            std::lock_guard lock(m_mutex);
            m_failure = e.what();
        }
        m_control.reset();
        m_dataFd.reset();
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_done.notify_all();
    }

    void play(const Step& step) {
        switch (step.kind) {
        case Kind::send:
            sendAll(m_control.get(), step.text);
            break;
        case Kind::trickle:
            sendSlowly(step.text, step.pauseMs);
            break;
        case Kind::readCommand:
            readLine();
            break;
        case Kind::connectData:
            connectDataFrom(step.text);
            break;
        case Kind::receiveData:
            if (!m_dataFd.isOpen()) {
                connectDataFrom("127.0.0.1");
            }
            receiveAllData();
            break;
        case Kind::closeControl:
            shutdown(m_control.get(), SHUT_WR);
            break;
        case Kind::acceptControl:
            drainControl();
            m_control.reset();
            acceptNext();
            break;
        case Kind::awaitClientClose:
            drainControl();
            break;
        }
    }

    void acceptNext() {
        if (!wait(m_listener.get(), POLLIN, stepDeadline())) {
            throw std::runtime_error("scripted FTP server: no client connected");
        }
        m_control.reset(accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!m_control.isOpen()) {
            throw std::runtime_error(std::string("scripted FTP server: accept failed: ") + std::strerror(errno));
        }
        // Replies often follow each other without a command between; do not let them wait for delayed ACKs.
        int on = 1;
        setsockopt(m_control.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_pending.clear();
    }

    void sendAll(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            if (!wait(fd, POLLOUT, stepDeadline())) {
                throw std::runtime_error("scripted FTP server: the client does not take what is sent");
            }
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                throw std::runtime_error(std::string("scripted FTP server: send failed: ") + std::strerror(errno));
            }
            sent += n > 0 ? static_cast<size_t>(n) : 0;
        }
    }

    void sendSlowly(const std::string& bytes, int pauseMs) {
        for (char byte : bytes) {
            auto until = Clock::now() + std::chrono::milliseconds(pauseMs);
            while (!m_stop && Clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (m_stop || ::send(m_control.get(), &byte, 1, MSG_NOSIGNAL) != 1) {
                return; // the client closed: a send after its close fails
            }
        }
    }

    // Receives once from the control connection into the record; false when the client closed it.
    bool receiveControl(Clock::time_point deadline, const char* waitingFor) {
        if (!wait(m_control.get(), POLLIN, deadline)) {
            throw std::runtime_error(std::string("scripted FTP server: timed out waiting for ") + waitingFor);
        }
        char buffer[4096];
        ssize_t n = recv(m_control.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return true;
        }
        if (n <= 0) {
            return false;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
        std::lock_guard lock(m_mutex);
        m_controlInput.append(buffer, static_cast<size_t>(n));
        return true;
    }

    std::string readLine() {
        auto deadline = stepDeadline();
        size_t lf;
        while ((lf = m_pending.find('\n')) == std::string::npos) {
            if (!receiveControl(deadline, "a command line")) {
                throw std::runtime_error("scripted FTP server: the client closed before sending a command");
            }
        }
        std::string line = m_pending.substr(0, lf);
        m_pending.erase(0, lf + 1);
        return line;
    }

    // Records whatever else the client sends until it closes the control connection.
    void drainControl() {
        if (!m_control.isOpen()) {
            return;
        }
        while (receiveControl(Clock::time_point::max(), "the client to close")) {
        }
    }

    void connectDataFrom(const std::string& fromAddress) {
        std::string port;
        for (const std::string& line : commands()) {
            if (line.rfind("PORT ", 0) == 0) {
                port = line.substr(5);
            }
        }
        unsigned int n[6];
        if (std::sscanf(port.c_str(), "%u,%u,%u,%u,%u,%u", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6) {
            throw std::runtime_error("scripted FTP server: no usable PORT command before the data connection");
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl((n[0] << 24) | (n[1] << 16) | (n[2] << 8) | n[3]);
        target.sin_port = htons(static_cast<uint16_t>(n[4] * 256 + n[5]));
        sockaddr_in source{};
        source.sin_family = AF_INET;
        inet_pton(AF_INET, fromAddress.c_str(), &source.sin_addr);
        m_dataFd.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!m_dataFd.isOpen() || bind(m_dataFd.get(), reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            throw std::runtime_error(std::string("scripted FTP server: data socket: ") + std::strerror(errno));
        }
        if (connect(m_dataFd.get(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 && errno != EINPROGRESS) {
            throw std::runtime_error(std::string("scripted FTP server: data connect: ") + std::strerror(errno));
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (!wait(m_dataFd.get(), POLLOUT, stepDeadline()) ||
            getsockopt(m_dataFd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            throw std::runtime_error("scripted FTP server: the data connection to " + port + " failed");
        }
        std::lock_guard lock(m_mutex);
        ++m_dataConnections;
    }

    void receiveAllData() {
        auto deadline = stepDeadline();
        char buffer[65536];
        for (;;) {
            if (!wait(m_dataFd.get(), POLLIN, deadline)) {
                throw std::runtime_error("scripted FTP server: the data connection was not closed in time");
            }
            ssize_t n = recv(m_dataFd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            if (n < 0 && errno == ECONNRESET) {
                std::lock_guard lock(m_mutex);
                m_dataReset = true;
                break;
            }
            if (n < 0) {
                throw std::runtime_error(std::string("scripted FTP server: data receive: ") + std::strerror(errno));
            }
            if (n == 0) {
                break;
            }
            std::lock_guard lock(m_mutex);
            m_data.append(buffer, static_cast<size_t>(n));
        }
        m_dataFd.reset();
    }

    FileDescriptor m_listener;
    int m_port = 0;
    FileDescriptor m_control;
    FileDescriptor m_dataFd;
    std::string m_pending; // control bytes received and not yet taken as a line
    std::vector<Step> m_steps;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::string m_failure;
    std::string m_controlInput;
    std::string m_data;
    int m_dataConnections = 0;
    bool m_dataReset = false;
};
