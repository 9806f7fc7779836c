#include "ftp/TcpConnection.h"

#include "ftp/FtpErrors.h"
#include "support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Connects with waits short enough that a fault fails the test quickly instead of hanging it.
void Open(TcpConnection& connection, const ScriptedFtpServer& server, const std::string& host = "127.0.0.1") {
    connection.Host = host;
    connection.Port = server.Port();
    connection.ReplyTimeout = 5000;
    connection.ConnectTimeout = 5000;
    connection.Connect();
}

template <typename Kind, typename Action> std::string MessageOf(Action action) {
    try {
        action();
    } catch (const Kind& e) {
        return e.what();
    }
    return "(no error)";
}

struct ReplyCase {
    const char* name;
    std::string bytes;
    int code;
    std::string codeText;
    std::vector<std::string> text;
    int nextCode; // the reply read after it: what the first one left in the buffer
};

TEST(TcpConnectionTest, ReadReplyParsesLinesAndFindsTheReplyEnd) {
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
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server;
        server.Send(c.bytes + "999 end\r\n");
        server.Start();
        TcpConnection connection;
        Open(connection, server);

        EXPECT_EQ(connection.ReadReply(), c.code);
        EXPECT_EQ(connection.LastReply().Code, c.code);
        EXPECT_EQ(connection.LastReply().CodeText, c.codeText);
        EXPECT_EQ(connection.LastReply().Text, c.text);
        EXPECT_EQ(connection.ReadReply(), c.nextCode);
        if (c.nextCode != 999) {
            EXPECT_EQ(connection.ReadReply(), 999);
        }
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
}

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
        server.Send(c.bytes);
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        try {
            connection.ReadReply({220, 230});
            ADD_FAILURE() << "no ReplyError";
        } catch (const ReplyError& e) {
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(connection.LastReply().Code, c.code);
        EXPECT_TRUE(connection.IsConnected());
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST(TcpConnectionTest, SendCommandSendsTheLineWithCrLfAndChecksTheCode) {
    ScriptedFtpServer server;
    server.Answer("200 one").Answer("331 two").Answer("502 three");
    server.Start();
    TcpConnection connection;
    Open(connection, server);

    EXPECT_EQ(connection.SendCommand("NOOP", 200), 200);
    EXPECT_EQ(connection.SendCommand("USER a b", -1), 331);
    EXPECT_THROW(connection.SendCommand("SYST", std::vector<int>{200, 215}), ReplyError);
    connection.Disconnect();
    EXPECT_EQ(server.Finish(), "");
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"NOOP", "USER a b", "SYST"}));
}

TEST(TcpConnectionTest, LinesAreLimitedToMaxLineLengthBeforeTheLf) {
    // 16384 bytes before the LF, the CR among them, is the longest line accepted.
    {
        ScriptedFtpServer server;
        server.Send(std::string(16383, 'x') + "\r\n" + std::string(16384, 'y') + "\r\n");
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        EXPECT_EQ(connection.ReadLine(), std::string(16383, 'x'));
        EXPECT_EQ(MessageOf<LineTooLong>([&] { connection.ReadLine(); }), "Max line length exceeded.");
        EXPECT_TRUE(connection.IsConnected());
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
    // Without any LF, more than the limit fails at once rather than waiting for more data.
    {
        ScriptedFtpServer server;
        server.Send(std::string(16385, 'z'));
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        connection.ReplyTimeout = 0;
        connection.ReadTimeout = 5000;
        EXPECT_EQ(MessageOf<LineTooLong>([&] { connection.ReadLine(); }), "Max line length exceeded.");
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
    // A multi-line reply is bounded as a whole, so a server that never ends one cannot fill memory: 20 lines of 64
    // bytes and the end line of 7 make 1287.
    for (int limit : {1287, 1286}) {
        SCOPED_TRACE(limit);
        std::string reply;
        for (int i = 0; i < 20; ++i) {
            reply += "220-" + std::string(60, 'x') + "\r\n";
        }
        ScriptedFtpServer server;
        server.Send(reply + "220 end\r\n");
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        connection.MaxReplyLength = limit;
        EXPECT_EQ(MessageOf<LineTooLong>([&] { connection.ReadReply(); }),
                  limit == 1287 ? "(no error)" : "Max line length exceeded.");
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST(TcpConnectionTest, PeerCloseAfterACompleteReplyAndInTheMiddleOfALine) {
    {
        ScriptedFtpServer server;
        server.Reply("220 ok").CloseControl();
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        EXPECT_EQ(connection.ReadReply(), 220);
        EXPECT_EQ(MessageOf<ConnectionClosed>([&] { connection.ReadReply(); }), "Connection Closed Gracefully.");
        EXPECT_EQ(connection.ConnectionState(), TcpConnection::State::Shut);
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_EQ(MessageOf<ConnectionClosed>([&] { connection.WriteLine("NOOP"); }), "Connection Closed Gracefully.");
        connection.Disconnect();
        EXPECT_EQ(connection.ConnectionState(), TcpConnection::State::Closed);
        EXPECT_EQ(server.Finish(), "");
    }
    {
        ScriptedFtpServer server;
        server.Send("220 partial").CloseControl();
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        EXPECT_EQ(MessageOf<ConnectionClosed>([&] { connection.ReadReply(); }), "Connection Closed Gracefully.");
        EXPECT_EQ(MessageOf<ConnectionClosed>([&] { connection.ReadLine(); }), "Connection Closed Gracefully.");
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST(TcpConnectionTest, ASilentServerEndsTheWaitWithReadTimeout) {
    const struct {
        int replyTimeout;
        int readTimeout;
    } cases[] = {{300, 0}, {0, 300}};
    for (const auto& c : cases) {
        ScriptedFtpServer server;
        server.Start();
        TcpConnection connection;
        Open(connection, server);
        connection.ReplyTimeout = c.replyTimeout;
        connection.ReadTimeout = c.readTimeout;
        EXPECT_EQ(MessageOf<ReadTimedOut>([&] { connection.ReadReply(); }), "Read Timeout");
        EXPECT_TRUE(connection.IsConnected());
        connection.Disconnect();
        EXPECT_EQ(server.Finish(), "");
    }
}

TEST(TcpConnectionTest, LocalhostInAnyCaseAndDottedAddressesConnectWithoutLookUp) {
    ScriptedFtpServer server;
    server.AcceptControl().AcceptControl().AcceptControl();
    server.Start();
    for (const char* host : {"LOCALHOST", "localhost", "LocalHost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        TcpConnection connection;
        Open(connection, server, host);
        EXPECT_TRUE(connection.IsConnected());
        EXPECT_EQ(connection.LocalAddress(), "127.0.0.1");
        EXPECT_EQ(connection.PeerAddress(), "127.0.0.1");
        EXPECT_EQ(connection.PeerPort(), server.Port());
        EXPECT_NE(connection.LocalPort(), 0);
        connection.Disconnect();
    }
    EXPECT_EQ(server.Finish(), "");
}

TEST(TcpConnectionTest, ConnectStateRules) {
    ScriptedFtpServer server;
    server.Reply("220 hello");
    server.Start();
    TcpConnection connection;
    EXPECT_EQ(MessageOf<NotConnected>([&] { connection.WriteLine("NOOP"); }), "Not Connected");
    EXPECT_EQ(MessageOf<NotConnected>([&] { connection.ReadLine(); }), "Not Connected");
    connection.Disconnect(); // nothing to close

    Open(connection, server);
    EXPECT_EQ(MessageOf<AlreadyConnected>([&] { connection.Connect(); }), "Already connected.");
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(connection.ReadReply(), 220); // the connection was left as it was

    connection.Disconnect();
    EXPECT_EQ(connection.ConnectionState(), TcpConnection::State::Closed);
    EXPECT_EQ(MessageOf<NotConnected>([&] { connection.WriteLine("NOOP"); }), "Not Connected");
    EXPECT_EQ(server.Finish(), "");
    EXPECT_TRUE(server.Commands().empty());
}

TEST(TcpConnectionTest, ARefusedConnectionIsSocketError10061AndConnectMayStartAfresh) {
    int port;
    {
        ScriptedFtpServer gone; // a port that nobody listens on once it is destroyed
        port = gone.Port();
    }
    TcpConnection connection;
    connection.Host = "127.0.0.1";
    connection.Port = port;
    try {
        connection.Connect();
        ADD_FAILURE() << "connected to a closed port";
    } catch (const SocketError& e) {
        EXPECT_EQ(e.Number(), 10061);
        EXPECT_EQ(std::string(e.what()), "Socket Error # 10061\r\nConnection refused.");
    }
    EXPECT_EQ(connection.ConnectionState(), TcpConnection::State::Shut);
    EXPECT_FALSE(connection.IsConnected());

    ScriptedFtpServer server;
    server.Reply("220 again");
    server.Start();
    Open(connection, server);
    EXPECT_EQ(connection.ReadReply(), 220);
    connection.Disconnect();
    EXPECT_EQ(server.Finish(), "");
}

TEST(TcpConnectionTest, AConnectThatIsNeverAnsweredEndsAfterConnectTimeout) {
    // A listener whose queue is full drops further connection requests, so the connect attempt just waits.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    TcpConnection connection;
    connection.Host = "127.0.0.1";
    connection.Port = ntohs(address.sin_port);
    connection.ConnectTimeout = 300;
    EXPECT_EQ(MessageOf<SocketError>([&] { connection.Connect(); }), "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_FALSE(connection.IsConnected());
    close(filler);
    close(listener);
}

TEST(TcpConnectionTest, SocketErrorMessagesUseWindowsSocketsNumbers) {
    const struct {
        int error;
        int number;
        std::string message;
    } fromErrno[] = {
        {ECONNREFUSED, 10061, "Socket Error # 10061\r\nConnection refused."},
        {ETIMEDOUT, 10060, "Socket Error # 10060\r\nConnection timed out."},
        {ECONNRESET, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
        {EPIPE, 10054, "Socket Error # 10054\r\nConnection reset by peer."},
        {ECONNABORTED, 10053, "Socket Error # 10053\r\nSoftware caused connection abort."},
        {ENETUNREACH, 10051, "Socket Error # 10051\r\nNetwork is unreachable."},
        {EHOSTUNREACH, 10065, "Socket Error # 10065\r\nNo route to host."},
        {EADDRINUSE, 10048, "Socket Error # 10048\r\nAddress already in use."},
        {EADDRNOTAVAIL, 10049, "Socket Error # 10049\r\nCannot assign requested address."},
        {EWOULDBLOCK, 10035, "Socket Error # 10035\r\nOperation would block. "},
        {ENOTEMPTY, 10066, "Socket Error # 10066\r\nDirectory not empty"},
    };
    for (const auto& c : fromErrno) {
        EXPECT_EQ(WsaNumberFromErrno(c.error), c.number);
        EXPECT_EQ(std::string(SocketError(c.number).what()), c.message);
    }
    EXPECT_EQ(WsaNumberFromLookupError(EAI_NONAME, 0), 11001);
    EXPECT_EQ(std::string(SocketError(11001).what()), "Socket Error # 11001\r\nHost not found.");
    EXPECT_EQ(WsaNumberFromLookupError(EAI_AGAIN, 0), 11002);
    EXPECT_EQ(std::string(SocketError(11002).what()), "Socket Error # 11002\r\n");
    EXPECT_EQ(SocketError(10061).Number(), 10061);
}

} // namespace
