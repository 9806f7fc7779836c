/*
 * Tests TcpConnection against a ScriptedFtpServer that plays back scripted bytes on a local port,
 * and against raw loopback sockets where a test needs to control the peer directly. Each test
 * connects through the open helper and drives readReply, readLine, writeLine, sendCommand or
 * writeStream. It then checks the returned code, the lastReply fields, the exception type with its
 * exact message, and the connection state. Failures carry numbers in the Windows Sockets range, so
 * the tests also pin down how errno values and name look-up failures map to those numbers and
 * their text. Every server-backed test ends with disconnect and expects finish to return an empty
 * string.
 */
#include "ftp/TcpConnection.h"

#include "base/FileDescriptor.h"
#include "ftp/FtpErrors.h"
#include "ftp/SocketCalls.h"
#include "support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Connects with waits short enough that a fault fails the test quickly instead of hanging it.
void open(TcpConnection& connection, const ScriptedFtpServer& server, const std::string& host = "127.0.0.1") {
    connection.host = host;
    connection.port = server.port();
    // Both waits are set before connect, so the connect attempt is bounded too. Tests that need
    // other values assign them after open returns.
    connection.replyTimeout = 5000;
    connection.connectTimeout = 5000;
    connection.connect();
}

// A socket listening on 127.0.0.1 and a port the system chooses, with a queue of backlog connections; not open
// (and the test failed) when it cannot be set up.
FileDescriptor listenOnLoopback(int backlog, sockaddr_in& address) {
    // SOCK_CLOEXEC keeps the listener from being inherited by any process the test run starts.
    FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    // The port is left at zero so that bind lets the system pick a free one. getsockname then
    // writes the chosen port back into address, and callers read it with ntohs.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The three calls short-circuit in order, so errno in the failure message belongs to whichever
    // call failed first.
    if (bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.get(), backlog) != 0 ||
        getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "no listening socket on 127.0.0.1: " << std::strerror(errno);
        // After the reset the returned descriptor reports not open, and each caller checks isOpen
        // with ASSERT_TRUE before using it.
        listener.reset();
    }
    return listener;
}

// Returns the what() text of a thrown Kind, or "(no error)" when action returns normally. An
// exception of any other type is not caught here and reaches the test framework as a failure.
template <typename Kind, typename Action> std::string messageOf(Action action) {
    try {
        action();
    } catch (const Kind& e) {
        return e.what();
    }
    return "(no error)";
}

// One scripted reply and what readReply should make of it. The test appends "999 end\r\n" to
// bytes, so nextCode 999 means the first reply consumed all of bytes. Any other nextCode is the
// code of a reply left behind in bytes.
struct ReplyCase {
    const char* name;
    std::string bytes;
    int code;
    std::string codeText;
    std::vector<std::string> text;
    int nextCode; // the reply read after it: what the first one left in the buffer
};

TEST(TcpConnectionTest, ReadReplyParsesLinesAndFindsTheReplyEnd) {
    // "continuation lines" traced: "2301 x" has no blank after its code, so the reply goes on, and
    // its text keeps " x" after the first three characters. "multi-line ends at a short line":
    // "Hi" ends the reply as an empty text line, which leaves "230 done" to be read as the next
    // reply (nextCode 230). "not a number" gives code 0 but keeps "abc" as codeText.
    const ReplyCase cases[] = {
        {"one line", "220 Service ready\r\n", 220, "220", {"Service ready"}, 999},
        {"three digits only", "220\r\n", 220, "220", {""}, 999},
        {"multi-line ends at a short line", "230-Welcome\r\nHi\r\n230 done\r\n", 230, "230", {"Welcome", ""}, 230},
        {"continuation lines",
         "230-Welcome\r\n230-more\r\n2301 x\r\n230 done\r\n",
         230,
         "230",
         {"Welcome", "more", " x", "done"},
         999},
        {"blank and control-only lines skipped",
         std::string("\r\n   \r\n\t\x01\r\n220-a\r\n\x02\r\n\r\n220 b\r\n"),
         220,
         "220",
         {"a", "b"},
         999},
        {"not a number", "abc\r\n", 0, "abc", {""}, 999},
        {"end marker compared ignoring case", "ab1-x\r\nAB1 y\r\n", 0, "ab1", {"x", "y"}, 999},
        {"hyphen alone", "220-\r\n220 x\r\n", 220, "220", {"", "x"}, 999},
        {"LF alone, and only one CR removed", "220-a\n220 b\r\r\n", 220, "220", {"a", "b"}, 999},
        {"blanks around the line", "  220 ok  \r\n", 220, "220", {"ok"}, 999},
        {"binary bytes", std::string("\xff\xfe\x00\x80zz\r\n", 8), 0, std::string("\xff\xfe\x00\x80", 4), {"zz"}, 999},
    };
    // A fresh server for each case, so bytes left unread in one case cannot reach the next.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server;
        server.send(c.bytes + "999 end\r\n");
        server.start();
        TcpConnection connection;
        open(connection, server);

        EXPECT_EQ(connection.readReply(), c.code);
        EXPECT_EQ(connection.lastReply().code, c.code);
        EXPECT_EQ(connection.lastReply().codeText, c.codeText);
        EXPECT_EQ(connection.lastReply().text, c.text);
        EXPECT_EQ(connection.readReply(), c.nextCode);
        // When the first reply left another reply in the buffer, the appended 999 line is still
        // unread, and it is read here so the script is consumed before disconnect.
        if (c.nextCode != 999) {
            EXPECT_EQ(connection.readReply(), 999);
        }
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
}

// With accepted codes given, readReply throws ReplyError for any other code. The message is each
// text line followed by CRLF, so "abc" (code 0, one empty line) gives just "\r\n".
TEST(TcpConnectionTest, RejectedReplyCarriesCodeAndTextLines) {
    const struct {
        std::string bytes;
        int code;
        std::string message;
    } cases[] = {
        {"530 Login incorrect.\r\n", 530, "Login incorrect.\r\n"},
        {"550-No such file\r\n550 or folder\r\n", 550, "No such file\r\nor folder\r\n"},
        {"abc\r\n", 0, "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ScriptedFtpServer server;
        server.send(c.bytes);
        server.start();
        TcpConnection connection;
        open(connection, server);
        try {
            // 530, 550 and 0 all fall outside {220, 230}, so every case must throw. Reaching the
            // next line means the code check did not run.
            connection.readReply({220, 230});
            ADD_FAILURE() << "no ReplyError";
        } catch (const ReplyError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // lastReply already holds the rejected reply when the exception arrives, and a rejected
        // code leaves the connection open.
        EXPECT_EQ(connection.lastReply().code, c.code);
        EXPECT_TRUE(connection.isConnected());
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
}

TEST(TcpConnectionTest, SendCommandSendsTheLineWithCrLfAndChecksTheCode) {
    ScriptedFtpServer server;
    server.answer("200 one").answer("331 two").answer("502 three");
    server.start();
    TcpConnection connection;
    open(connection, server);

    // A single expected code: 200 matches "200 one", so sendCommand returns the code instead of
    // throwing.
    EXPECT_EQ(connection.sendCommand("NOOP", 200), 200);
    // With -1 as the expected code, the 331 reply is returned without any check.
    EXPECT_EQ(connection.sendCommand("USER a b", -1), 331);
    // 502 is neither 200 nor 215, so sendCommand throws. The command has still gone out, as
    // commands() shows below.
    EXPECT_THROW(connection.sendCommand("SYST", std::vector<int>{200, 215}), ReplyError);
    connection.disconnect();
    EXPECT_EQ(server.finish(), "");
    // The server records each received command without its line ending.
    EXPECT_EQ(server.commands(), (std::vector<std::string>{"NOOP", "USER a b", "SYST"}));
}

TEST(TcpConnectionTest, LinesAreLimitedToMaxLineLengthBeforeTheLf) {
    // 16384 bytes before the LF, the CR among them, is the longest line accepted.
    {
        ScriptedFtpServer server;
        // 16383 x's plus the CR make 16384 bytes before the LF, which is exactly the limit. The y
        // line is 16384 plus its CR, 16385, so it is refused.
        server.send(std::string(16383, 'x') + "\r\n" + std::string(16384, 'y') + "\r\n");
        server.start();
        TcpConnection connection;
        open(connection, server);
        // The returned line holds neither the CR nor the LF.
        EXPECT_EQ(connection.readLine(), std::string(16383, 'x'));
        EXPECT_EQ(messageOf<LineTooLong>([&] { connection.readLine(); }), "Max line length exceeded.");
        // A line that is too long leaves the connection open, unlike a peer close.
        EXPECT_TRUE(connection.isConnected());
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
    // Without any LF, more than the limit fails at once rather than waiting for more data.
    {
        ScriptedFtpServer server;
        server.send(std::string(16385, 'z'));
        server.start();
        TcpConnection connection;
        open(connection, server);
        // Only readTimeout bounds this wait, and it is long. The 16385 bytes without an LF must be
        // refused as soon as they exceed the limit, before any wait runs out.
        connection.replyTimeout = 0;
        connection.readTimeout = 5000;
        EXPECT_EQ(messageOf<LineTooLong>([&] { connection.readLine(); }), "Max line length exceeded.");
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
    // A multi-line reply is bounded as a whole, so a server that never ends one cannot fill memory: 20 lines of 64
    // bytes and the end line of 7 make 1287.
    for (int limit : {1287, 1286}) {
        // maxReplyLength leaves out each line's CR and LF. "220-" plus 60 x's is 64 bytes, 20 of
        // them are 1280, and "220 end" adds 7, giving 1287. Counted with CRLF the total would be
        // 1329, and the 1287 case would fail.
        SCOPED_TRACE(limit);
        std::string reply;
        for (int i = 0; i < 20; ++i) {
            reply += "220-" + std::string(60, 'x') + "\r\n";
        }
        ScriptedFtpServer server;
        server.send(reply + "220 end\r\n");
        server.start();
        TcpConnection connection;
        open(connection, server);
        connection.maxReplyLength = limit;
        EXPECT_EQ(messageOf<LineTooLong>([&] { connection.readReply(); }),
                  limit == 1287 ? "(no error)" : "Max line length exceeded.");
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
}

TEST(TcpConnectionTest, PeerCloseAfterACompleteReplyAndInTheMiddleOfALine) {
    {
        ScriptedFtpServer server;
        server.reply("220 ok").closeControl();
        server.start();
        TcpConnection connection;
        open(connection, server);
        // The complete reply sent before the close is still returned; the close shows only on the
        // next read.
        EXPECT_EQ(connection.readReply(), 220);
        EXPECT_EQ(messageOf<ConnectionClosed>([&] { connection.readReply(); }), "Connection Closed Gracefully.");
        // A peer close puts the connection in Shut, where isConnected is false. Only disconnect
        // moves it on to Closed.
        EXPECT_EQ(connection.connectionState(), TcpConnection::State::Shut);
        EXPECT_FALSE(connection.isConnected());
        // Writing on a Shut connection reports the same ConnectionClosed, not NotConnected.
        EXPECT_EQ(messageOf<ConnectionClosed>([&] { connection.writeLine("NOOP"); }), "Connection Closed Gracefully.");
        connection.disconnect();
        EXPECT_EQ(connection.connectionState(), TcpConnection::State::Closed);
        EXPECT_EQ(server.finish(), "");
    }
    {
        ScriptedFtpServer server;
        server.send("220 partial").closeControl();
        server.start();
        TcpConnection connection;
        open(connection, server);
        // "220 partial" has no line ending, so it is never returned as a reply. The close is
        // reported instead.
        EXPECT_EQ(messageOf<ConnectionClosed>([&] { connection.readReply(); }), "Connection Closed Gracefully.");
        // Once the peer has closed, a plain readLine fails the same way again.
        EXPECT_EQ(messageOf<ConnectionClosed>([&] { connection.readLine(); }), "Connection Closed Gracefully.");
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
}

TEST(TcpConnectionTest, ASilentServerEndsTheWaitWithReadTimeout) {
    const struct {
        int replyTimeout;
        int readTimeout;
    } cases[] = {{300, 0}, {0, 300}};
    // Each case leaves one wait at 0 and the other at 300 ms. Either one alone ends the wait with
    // ReadTimedOut, and the connection stays open afterwards.
    for (const auto& c : cases) {
        ScriptedFtpServer server;
        server.start();
        TcpConnection connection;
        open(connection, server);
        connection.replyTimeout = c.replyTimeout;
        connection.readTimeout = c.readTimeout;
        EXPECT_EQ(messageOf<ReadTimedOut>([&] { connection.readReply(); }), "Read Timeout");
        EXPECT_TRUE(connection.isConnected());
        connection.disconnect();
        EXPECT_EQ(server.finish(), "");
    }
}

TEST(TcpConnectionTest, LocalhostInAnyCaseAndDottedAddressesConnectWithoutLookUp) {
    ScriptedFtpServer server;
    server.acceptControl().acceptControl().acceptControl();
    server.start();
    for (const char* host : {"LOCALHOST", "localhost", "LocalHost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        TcpConnection connection;
        open(connection, server, host);
        EXPECT_TRUE(connection.isConnected());
        EXPECT_EQ(connection.localAddress(), "127.0.0.1");
        EXPECT_EQ(connection.peerAddress(), "127.0.0.1");
        EXPECT_EQ(connection.peerPort(), server.port());
        EXPECT_NE(connection.localPort(), 0);
        connection.disconnect();
    }
    EXPECT_EQ(server.finish(), "");
}

TEST(TcpConnectionTest, OnlyLocalhostAndFourNumbersUpTo255AreUsedWithoutLookUp) {
    const struct {
        const char* host;
        const char* address; // nullptr: looked up as a name
    } cases[] = {
        {"LOCALHOST", "127.0.0.1"},
        {"LocalHost", "127.0.0.1"},
        {"10.1.2.3", "10.1.2.3"},
        {"0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"1.2.3.256", nullptr},
        {"1.2.3", nullptr},
        {"", nullptr},
        {"1.2.3.4.5", nullptr},
        {"1..2.3", nullptr},
        {" 1.2.3.4", nullptr},
        {"1.2.3.-4", nullptr},
        {"localhost.", nullptr},
    };
    for (const auto& c : cases) {
        std::optional<in_addr_t> address = addressWithoutLookUp(c.host);
        ASSERT_EQ(address.has_value(), c.address != nullptr) << "[" << c.host << "]";
        if (address) {
            // inet_ntoa prints the expected dotted text only if the value is in network byte
            // order, so this check covers the byte order as well.
            in_addr shown{*address};
            EXPECT_STREQ(inet_ntoa(shown), c.address);
        }
    }
}

// Names that are no address go to the look-up, which refuses them: 11001, and the connection is Shut.
TEST(TcpConnectionTest, AnUnknownHostIsSocketError11001) {
    for (const char* host : {"no-such-host.invalid", "1.2.3.256", ""}) {
        SCOPED_TRACE(host);
        TcpConnection connection;
        connection.host = host;
        try {
            connection.connect();
            ADD_FAILURE() << "connected";
        } catch (const SocketError& e) {
            // EAI_AGAIN maps to 11002 (checked at the end of this file). That means no name
            // service answered, rather than the name being refused, so the test skips.
            if (e.number() == 11002) {
                GTEST_SKIP() << "no name service answers on this machine";
            }
            EXPECT_EQ(e.number(), 11001);
            EXPECT_EQ(std::string(e.what()), "Socket Error # 11001\r\nHost not found.");
        }
        // A failed look-up leaves the connection in Shut, not Closed.
        EXPECT_EQ(connection.connectionState(), TcpConnection::State::Shut);
    }
}

// A bind to an address this machine does not have is a socket error, not BindFailed; no packet leaves the machine.
TEST(TcpConnectionTest, ABindFailureIsASocketErrorWithItsNumber) {
    // The bind fails with EADDRNOTAVAIL, which maps to 10049. Only EADDRINUSE becomes BindFailed,
    // as throwBindError shows below.
    EXPECT_EQ(messageOf<SocketError>([] { openBoundSocket(inet_addr("192.0.2.1")); }),
              "Socket Error # 10049\r\nCannot assign requested address.");
}

// A peer that resets the connection: the send fails with 10054 and closes the socket. A peer that only stops
// taking data: the send times out with 10060 and the connection stays open.
TEST(TcpConnectionTest, ASendFailureClosesTheConnectionOnlyWhenItIsGone) {
    sockaddr_in address{};
    const FileDescriptor listener = listenOnLoopback(2, address);
    ASSERT_TRUE(listener.isOpen());

    TcpConnection reset;
    reset.host = "127.0.0.1";
    reset.port = ntohs(address.sin_port);
    reset.connect();
    FileDescriptor peer(accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(peer.isOpen());
    linger abort{1, 0};
    // SO_LINGER on with a zero timeout makes close discard unsent data and send a reset instead of
    // a normal close.
    setsockopt(peer.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    peer.close(); // sends a reset
    int number = 0;
    // The first writes after the reset can still succeed, because the local side learns of the
    // reset only from a later packet. Up to 200 tries 10 ms apart give about two seconds for the
    // failure to show.
    for (int i = 0; i < 200 && number == 0; ++i) {
        try {
            reset.writeLine("NOOP");
            usleep(10000);
        } catch (const SocketError& e) {
            number = e.number();
        }
    }
    EXPECT_EQ(number, 10054);
    // 10054 is a number for which sendFailureClosesConnection is true, so the socket is closed and
    // the state is Shut.
    EXPECT_EQ(reset.connectionState(), TcpConnection::State::Shut);

    TcpConnection stalled;
    stalled.host = "127.0.0.1";
    stalled.port = ntohs(address.sin_port);
    stalled.sendTimeout = 300;
    stalled.connect();
    FileDescriptor silent(accept(listener.get(), nullptr, nullptr)); // never reads
    ASSERT_TRUE(silent.isOpen());
    // 64 << 20 bytes is 64 MiB, far more than the socket buffers hold while the peer never reads.
    // The send blocks until the 300 ms sendTimeout ends it with 10060, which does not close the
    // connection.
    EXPECT_EQ(messageOf<SocketError>([&] { stalled.writeLine(std::string(64 << 20, 'x')); }),
              "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_TRUE(stalled.isConnected());
    stalled.disconnect();
}

// A file that ends before the size it claims (a system file that says 4096 bytes and holds a few) fails with
// "No data to read." once its bytes are sent; the connection stays open.
TEST(TcpConnectionTest, AFileShorterThanItsSizeEndsWithNoDataToRead) {
    const char* path = "/sys/devices/system/cpu/online";
    FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // The test needs a file whose size claims more than 64 bytes. Where the file is absent or
    // reports less, there is nothing to show, and the test skips.
    if (!file.isOpen() || fstat(file.get(), &info) != 0 || info.st_size <= 64) {
        GTEST_SKIP() << path << " is not a file that claims more than it holds here";
    }
    ScriptedFtpServer server;
    server.start();
    TcpConnection connection;
    open(connection, server);
    EXPECT_EQ(messageOf<NoDataToRead>([&] { connection.writeStream(file.get()); }), "No data to read.");
    EXPECT_TRUE(connection.isConnected());
    connection.disconnect();
    EXPECT_EQ(server.finish(), "");
}

TEST(TcpConnectionTest, ConnectStateRules) {
    ScriptedFtpServer server;
    server.reply("220 hello");
    server.start();
    TcpConnection connection;
    // Before any connect, reads and writes throw NotConnected, and disconnect does nothing.
    EXPECT_EQ(messageOf<NotConnected>([&] { connection.writeLine("NOOP"); }), "Not Connected");
    EXPECT_EQ(messageOf<NotConnected>([&] { connection.readLine(); }), "Not Connected");
    connection.disconnect(); // nothing to close

    open(connection, server);
    // A second connect throws AlreadyConnected and keeps the open socket, so the 220 sent to the
    // first connection can still be read.
    EXPECT_EQ(messageOf<AlreadyConnected>([&] { connection.connect(); }), "Already connected.");
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(connection.readReply(), 220); // the connection was left as it was

    connection.disconnect();
    EXPECT_EQ(connection.connectionState(), TcpConnection::State::Closed);
    // After disconnect the state is Closed and writes give NotConnected. After a peer close (Shut)
    // they give ConnectionClosed instead.
    EXPECT_EQ(messageOf<NotConnected>([&] { connection.writeLine("NOOP"); }), "Not Connected");
    EXPECT_EQ(server.finish(), "");
    EXPECT_TRUE(server.commands().empty());
}

TEST(TcpConnectionTest, ARefusedConnectionIsSocketError10061AndConnectMayStartAfresh) {
    int port;
    {
        // The port is taken while the server exists. Once it is destroyed nothing listens there,
        // so the connect below is refused.
        ScriptedFtpServer gone; // a port that nobody listens on once it is destroyed
        port = gone.port();
    }
    TcpConnection connection;
    connection.host = "127.0.0.1";
    connection.port = port;
    try {
        connection.connect();
        ADD_FAILURE() << "connected to a closed port";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.number(), 10061);
        EXPECT_EQ(std::string(e.what()), "Socket Error # 10061\r\nConnection refused.");
    }
    // A refused connect leaves Shut, and the same object can connect again afterwards without
    // AlreadyConnected.
    EXPECT_EQ(connection.connectionState(), TcpConnection::State::Shut);
    EXPECT_FALSE(connection.isConnected());

    ScriptedFtpServer server;
    server.reply("220 again");
    server.start();
    open(connection, server);
    EXPECT_EQ(connection.readReply(), 220);
    connection.disconnect();
    EXPECT_EQ(server.finish(), "");
}

TEST(TcpConnectionTest, AConnectThatIsNeverAnsweredEndsAfterConnectTimeout) {
    // A listener whose queue is full drops further connection requests, so the connect attempt just waits.
    sockaddr_in address{};
    const FileDescriptor listener = listenOnLoopback(0, address);
    ASSERT_TRUE(listener.isOpen());
    FileDescriptor filler(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // filler is never accepted. It holds the place in the backlog-0 queue, so the TcpConnection's
    // request below waits unanswered.
    ASSERT_EQ(connect(filler.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TcpConnection connection;
    connection.host = "127.0.0.1";
    connection.port = ntohs(address.sin_port);
    connection.connectTimeout = 300;
    // After the 300 ms connectTimeout, connect gives 10060, the same number that ETIMEDOUT maps
    // to.
    EXPECT_EQ(messageOf<SocketError>([&] { connection.connect(); }), "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_FALSE(connection.isConnected());
}

TEST(TcpConnectionTest, SocketErrorMessagesUseWindowsSocketsNumbers) {
    const struct {
        int error;
        int number;
        std::string message;
        bool sendCloses = false; // a send failing so has lost the connection, and its socket is closed
    } fromErrno[] = {
        {ECONNREFUSED, 10061, "Socket Error # 10061\r\nConnection refused."},
        {ETIMEDOUT, 10060, "Socket Error # 10060\r\nConnection timed out."},
        {ECONNRESET, 10054, "Socket Error # 10054\r\nConnection reset by peer.", true},
        {EPIPE, 10054, "Socket Error # 10054\r\nConnection reset by peer.", true},
        {ECONNABORTED, 10053, "Socket Error # 10053\r\nSoftware caused connection abort.", true},
        {ESHUTDOWN, 10058, "Socket Error # 10058\r\nCannot send or receive after socket is closed.", true},
        {ENOBUFS, 10055, "Socket Error # 10055\r\nNo buffer space available."},
        {ENETUNREACH, 10051, "Socket Error # 10051\r\nNetwork is unreachable."},
        {EHOSTUNREACH, 10065, "Socket Error # 10065\r\nNo route to host."},
        {EADDRINUSE, 10048, "Socket Error # 10048\r\nAddress already in use."},
        {EADDRNOTAVAIL, 10049, "Socket Error # 10049\r\nCannot assign requested address."},
        {EWOULDBLOCK, 10035, "Socket Error # 10035\r\nOperation would block. "},
        {ENOTEMPTY, 10066, "Socket Error # 10066\r\nDirectory not empty"},
    };
    // Each errno goes through wsaNumberFromErrno to a number, and the number alone builds "Socket
    // Error # N\r\n" plus its text. ECONNRESET and EPIPE both give 10054. Of the listed numbers,
    // only 10054, 10053 and 10058 make sendFailureClosesConnection true.
    for (const auto& c : fromErrno) {
        EXPECT_EQ(wsaNumberFromErrno(c.error), c.number);
        // The messages are compared byte for byte, including the blank after the 10035 text and
        // the missing period after 10066.
        EXPECT_EQ(std::string(SocketError(c.number).what()), c.message);
        EXPECT_EQ(sendFailureClosesConnection(c.number), c.sendCloses) << c.number;
    }
    // The failures that carry no number.
    const struct {
        std::string message;
        std::string expected;
    } fixed[] = {
        {NoDataToRead().what(), "No data to read."},
        {SocketClosed().what(), "Disconnected."},
        {BindFailed().what(), "Could not bind socket. Address and port are already in use."},
    };
    for (const auto& c : fixed) {
        EXPECT_EQ(c.message, c.expected);
    }
    // A bind fails as BindFailed only when the address and port are in use.
    EXPECT_EQ(messageOf<BindFailed>([] { throwBindError(EADDRINUSE); }),
              "Could not bind socket. Address and port are already in use.");
    // Any bind errno other than EADDRINUSE, EACCES here, becomes a SocketError with its mapped
    // number, 10013.
    EXPECT_EQ(messageOf<SocketError>([] { throwBindError(EACCES); }), "Socket Error # 10013\r\nAccess denied.");
    EXPECT_EQ(wsaNumberFromLookupError(EAI_NONAME, 0), 11001);
    EXPECT_EQ(std::string(SocketError(11001).what()), "Socket Error # 11001\r\nHost not found.");
    EXPECT_EQ(wsaNumberFromLookupError(EAI_AGAIN, 0), 11002);
    // The 11002 message has nothing after its CRLF.
    EXPECT_EQ(std::string(SocketError(11002).what()), "Socket Error # 11002\r\n");
    EXPECT_EQ(SocketError(10061).number(), 10061);
}

} // namespace
