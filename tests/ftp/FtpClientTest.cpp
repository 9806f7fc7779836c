#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"
#include "support/ScriptedFtpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <random>

using namespace std::string_literals;

namespace {

std::string Bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// The server's half of a successful login.
void AnswerLogin(ScriptedFtpServer& server) {
    server.Reply("220 ready")
        .Answer("331 Password please.")
        .Answer("230 Welcome.")
        .Answer("200 Type set.")
        .Answer("215 UNIX Type: L8");
}

const std::vector<std::string> LoginCommands = {"USER bob", "PASS pw", "TYPE A", "SYST"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FtpClientTest : public ::testing::Test {
protected:
    // A client as the program sets it up, with waits short enough for tests.
    void Prepare(const ScriptedFtpServer& server) {
        client.Host = "127.0.0.1";
        client.Port = server.Port();
        client.Username = "bob";
        client.Password = "pw";
        client.ConnectTimeout = 5000;
        client.ReplyTimeout = 5000;
        client.DataConnectTimeout = 5000;
    }

    // Runs the action and returns the message of the Error it raised, or "" when it raised none.
    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    static bool HasQuit(const std::vector<std::string>& commands) {
        return std::find(commands.begin(), commands.end(), "QUIT") != commands.end();
    }

    TempDir dir;
    FtpClient client;
};

TEST_F(FtpClientTest, UploadSendsTheFileUnchangedOverTheDataConnectionAndNoQuit) {
    // vsftpd's order: the server connects after STOR and then answers 150. The file spans three chunks and holds
    // CR LF, lone LF and NUL bytes.
    const std::string content = Bytes(70000, 1) + "line\r\nline\nend\0"s;
    const std::string path = dir.Write("varlodata.dat", content);
    ScriptedFtpServer server;
    AnswerLogin(server);
    server.Answer("200 PORT ok")
        .ReadCommand()
        .ConnectData()
        .Reply("150 Ok to send data.")
        .ReceiveData()
        .Reply("226 Transfer complete.");
    server.Start();
    Prepare(server);

    client.Connect();
    client.Upload(path, "remote.dat");
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.LastReply().Code, 226);
    client.Disconnect();
    ASSERT_EQ(server.Finish(), "");

    auto commands = server.Commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4), LoginCommands);
    EXPECT_EQ(commands[4].rfind("PORT 127,0,0,1,", 0), 0u) << commands[4];
    EXPECT_EQ(commands[5], "STOR remote.dat");
    EXPECT_EQ(server.DataConnections(), 1);
    EXPECT_FALSE(server.DataEndedByReset());
    EXPECT_EQ(server.Data(), content);
}

TEST_F(FtpClientTest, EmptyRemoteNameSendsStouAndADataConnectionFromAnotherAddressIsTaken) {
    // pyftpdlib's order: the server connects while handling PORT and answers the store command with 125.
    const std::string path = dir.Write("empty.dat", "");
    ScriptedFtpServer server;
    AnswerLogin(server);
    server.ReadCommand()
        .ConnectData("127.0.0.2")
        .Reply("200 PORT ok")
        .Answer("125 FILE: ftpd.x")
        .ReceiveData()
        .Reply("226 Transfer complete.");
    server.Start();
    Prepare(server);

    client.Connect();
    client.Upload(path, "");
    client.Disconnect();
    ASSERT_EQ(server.Finish(), "");
    auto commands = server.Commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[5], "STOU ");
    EXPECT_EQ(server.DataConnections(), 1);
    EXPECT_EQ(server.Data(), "");
}

TEST_F(FtpClientTest, ConnectAcceptsOnlyTheExpectedRepliesAndClosesOnEveryFailure) {
    const struct {
        const char* name;
        std::function<void(ScriptedFtpServer&)> script;
        std::vector<std::string> commands;
        std::string error; // empty when Connect succeeds
    } cases[] = {
        {"USER answered 230 sends no PASS",
         [](ScriptedFtpServer& s) { s.Reply("220 hi").Answer("230 In.").Answer("200 A").Answer("215 UNIX"); },
         {"USER bob", "TYPE A", "SYST"},
         ""},
        {"SYST answered 500 is accepted",
         [](ScriptedFtpServer& s) {
             s.Reply("220 hi").Answer("331 pw").Answer("230 In.").Answer("200 A").Answer("500 Unknown command.");
         },
         LoginCommands, ""},
        {"SYST answered 502 fails although the login worked",
         [](ScriptedFtpServer& s) {
             s.Reply("220 hi").Answer("331 pw").Answer("230 In.").Answer("200 A").Answer("502 Not implemented.");
         },
         LoginCommands, "Not implemented.\r\n"},
        {"PASS answered 332 fails and sends no ACCT",
         [](ScriptedFtpServer& s) { s.Reply("220 hi").Answer("331 pw").Answer("332 Need account for login."); },
         {"USER bob", "PASS pw"},
         "Need account for login.\r\n"},
        {"a refused password",
         [](ScriptedFtpServer& s) { s.Reply("220 hi").Answer("331 pw").Answer("530 Login incorrect."); },
         {"USER bob", "PASS pw"},
         "Login incorrect.\r\n"},
        {"USER refused",
         [](ScriptedFtpServer& s) { s.Reply("220 hi").Answer("530 Not for you."); },
         {"USER bob"},
         "Not for you.\r\n"},
        {"TYPE refused",
         [](ScriptedFtpServer& s) { s.Reply("220 hi").Answer("331 pw").Answer("230 In.").Answer("504 No."); },
         {"USER bob", "PASS pw", "TYPE A"},
         "No.\r\n"},
        {"a greeting other than 220",
         [](ScriptedFtpServer& s) { s.Reply("421-Too many users.\r\n421 Later."); },
         {},
         "Too many users.\r\nLater.\r\n"},
        {"a greeting of binary bytes",
         [](ScriptedFtpServer& s) { s.Send(std::string("\0\xff\x01\x02junk\r\n", 10)); },
         {},
         "unk\r\n"},
        {"the server closes right after the greeting",
         [](ScriptedFtpServer& s) { s.Reply("220 hi").CloseControl(); },
         {"USER bob"},
         "Connection Closed Gracefully."},
        {"the server closes in the middle of a line",
         [](ScriptedFtpServer& s) { s.Send("220 hi").CloseControl(); },
         {},
         "Connection Closed Gracefully."},
        {"an over-long greeting line",
         [](ScriptedFtpServer& s) { s.Send(std::string(20000, '2')); },
         {},
         "Max line length exceeded."},
        {"a server that never answers", [](ScriptedFtpServer&) {}, {}, "Read Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server;
        c.script(server);
        server.Start();
        FtpClient ftp;
        ftp.Host = "127.0.0.1";
        ftp.Port = server.Port();
        ftp.Username = "bob";
        ftp.Password = "pw";
        ftp.ReplyTimeout = 1000;

        EXPECT_EQ(ErrorOf([&] { ftp.Connect(); }), c.error);
        if (c.error.empty()) {
            EXPECT_TRUE(ftp.IsConnected());
        } else {
            EXPECT_EQ(ftp.ConnectionState(), TcpConnection::State::Closed);
        }
        ftp.Disconnect();
        EXPECT_EQ(server.Finish(), "");
        EXPECT_EQ(server.Commands(), c.commands);
    }
}

TEST_F(FtpClientTest, UploadRepliesAndFailuresLeaveTheControlConnectionOpen) {
    const std::string content = "0123456789\r\n";
    const std::string path = dir.Write("varlodata.dat", content);
    const struct {
        const char* name;
        std::function<void(ScriptedFtpServer&)> script; // after the login
        size_t commandCount;
        int dataConnections;
        std::string error;
    } cases[] = {
        {"226", [](ScriptedFtpServer& s) { s.Answer("200 ok").Answer("150 go").ReceiveData().Reply("226 done"); }, 6, 1,
         ""},
        {"426 then 226",
         [](ScriptedFtpServer& s) {
             s.Answer("200 ok").Answer("150 go").ReceiveData().Reply("426 Aborted.").Reply("226 Done after all.");
         },
         6, 1, ""},
        {"450 then 225",
         [](ScriptedFtpServer& s) {
             s.Answer("200 ok").Answer("150 go").ReceiveData().Reply("450 Busy.").Reply("225 Closing.");
         },
         6, 1, ""},
        {"250", [](ScriptedFtpServer& s) { s.Answer("200 ok").Answer("125 go").ReceiveData().Reply("250 Stored."); }, 6,
         1, ""},
        {"451 fails with the reply's text",
         [](ScriptedFtpServer& s) { s.Answer("200 ok").Answer("150 go").ReceiveData().Reply("451 Local error."); }, 6,
         1, "Local error.\r\n"},
        {"426 then 550 fails",
         [](ScriptedFtpServer& s) {
             s.Answer("200 ok").Answer("150 go").ReceiveData().Reply("426 Aborted.").Reply("550 Lost.");
         },
         6, 1, "Lost.\r\n"},
        {"553 on STOR opens no data connection",
         [](ScriptedFtpServer& s) { s.Answer("200 ok").Answer("553 Could not create file."); }, 6, 0,
         "Could not create file.\r\n"},
        {"a refused PORT sends no STOR", [](ScriptedFtpServer& s) { s.Answer("500 Illegal PORT command."); }, 5, 0,
         "Illegal PORT command.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server;
        AnswerLogin(server);
        c.script(server);
        server.Start();
        FtpClient ftp;
        ftp.Host = "127.0.0.1";
        ftp.Port = server.Port();
        ftp.Username = "bob";
        ftp.Password = "pw";
        ftp.ReplyTimeout = 5000;
        ftp.DataConnectTimeout = 5000;

        ftp.Connect();
        EXPECT_EQ(ErrorOf([&] { ftp.Upload(path, "remote.dat"); }), c.error);
        EXPECT_TRUE(ftp.IsConnected());
        ftp.Disconnect();
        EXPECT_EQ(server.Finish(), "");
        auto commands = server.Commands();
        EXPECT_EQ(commands.size(), c.commandCount);
        EXPECT_FALSE(HasQuit(commands));
        EXPECT_EQ(server.DataConnections(), c.dataConnections);
        if (c.dataConnections > 0) {
            EXPECT_EQ(server.Data(), content);
        }
    }
}

TEST_F(FtpClientTest, ConnectWhileConnectedFailsAndClosesThenTheNextConnectWorks) {
    ScriptedFtpServer server;
    AnswerLogin(server);
    server.AcceptControl();
    AnswerLogin(server);
    server.Start();
    Prepare(server);

    client.Connect();
    EXPECT_EQ(ErrorOf([&] { client.Connect(); }), "Already connected.");
    EXPECT_FALSE(client.IsConnected());
    client.Connect();
    EXPECT_TRUE(client.IsConnected());
    client.Disconnect();
    ASSERT_EQ(server.Finish(), "");
    EXPECT_EQ(server.Commands(), Concat(LoginCommands, LoginCommands));
}

TEST_F(FtpClientTest, TheWaitForTheDataConnectionIsBounded) {
    const std::string path = dir.Write("varlodata.dat", "x");
    ScriptedFtpServer server;
    AnswerLogin(server);
    server.Answer("200 ok").Answer("150 go"); // and never connects
    server.Start();
    Prepare(server);
    client.DataConnectTimeout = 300;

    client.Connect();
    EXPECT_EQ(ErrorOf([&] { client.Upload(path, "remote.dat"); }), "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_TRUE(client.IsConnected());
    client.Disconnect();
    ASSERT_EQ(server.Finish(), "");
    EXPECT_EQ(server.Commands().size(), 6u);
}

TEST_F(FtpClientTest, AStalledDataConnectionEndsAfterSendTimeoutWithAReset) {
    // A file larger than what the sockets buffer; the server never reads until the client has given up, and then
    // must see a reset, not an orderly end that it could take for the whole file.
    const std::string path = dir.Write("big.dat", "");
    ASSERT_EQ(truncate(path.c_str(), 64 << 20), 0);
    ScriptedFtpServer server;
    AnswerLogin(server);
    server.Answer("200 ok").ReadCommand().ConnectData().Reply("150 go").AwaitClientClose().ReceiveData();
    server.Start();
    Prepare(server);
    client.SendTimeout = 300;

    client.Connect();
    EXPECT_EQ(ErrorOf([&] { client.Upload(path, "remote.dat"); }), "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_TRUE(client.IsConnected());
    client.Disconnect();
    ASSERT_EQ(server.Finish(), "");
    EXPECT_TRUE(server.DataEndedByReset());
    EXPECT_LT(server.Data().size(), size_t{64} << 20);
}

TEST_F(FtpClientTest, AMissingLocalFileSendsNoCommand) {
    ScriptedFtpServer server;
    AnswerLogin(server);
    server.Start();
    Prepare(server);

    client.Connect();
    const std::string missing = dir.File("missing.dat");
    EXPECT_EQ(ErrorOf([&] { client.Upload(missing, "remote.dat"); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    EXPECT_EQ(ErrorOf([&] { client.Upload(dir.Dir(), "remote.dat"); }),
              "Cannot open file \"" + dir.Dir() + "\". Is a directory");
    EXPECT_TRUE(client.IsConnected());
    client.Disconnect();
    ASSERT_EQ(server.Finish(), "");
    EXPECT_EQ(server.Commands(), LoginCommands);
}

} // namespace
