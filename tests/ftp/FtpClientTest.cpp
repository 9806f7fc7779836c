/*
 * Tests FtpClient against a scripted server that plays the server's half of the control and data
 * connections step by step and records every command it reads, the bytes it receives and how the
 * data connection ended. Each test queues the server's steps, starts the server, points a client
 * at its port, runs connect, upload and disconnect, and then expects finish to return an empty
 * string before it inspects what the server recorded. The table-driven tests give every case a
 * fresh server and client and bound each call's duration. The PORT command text and failures on
 * the local file are checked on their own.
 */
#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"
#include "support/ScriptedFtpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>

using namespace std::string_literals;

namespace {

// Deterministic test content: seeding mt19937 makes the same size and seed give the same bytes,
// and keeping the low eight bits of each draw lets any byte value appear, NUL and CR included.
std::string bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// The server's half of a successful login.
void answerLogin(ScriptedFtpServer& server) {
    // The greeting goes out unprompted; the four answers then pair in order with the four entries
    // of LoginCommands.
    server.reply("220 ready")
        .answer("331 Password please.")
        .answer("230 Welcome.")
        .answer("200 Type set.")
        .answer("215 UNIX Type: L8");
}

const std::vector<std::string> LoginCommands = {"USER bob", "PASS pw", "TYPE A", "SYST"};

// Takes the first vector by value so the caller's vector is left unchanged.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FtpClientTest : public ::testing::Test {
protected:
    // A client as the program sets it up, with waits short enough for tests.
    void prepare(const ScriptedFtpServer& server) {
        client.host = "127.0.0.1";
        client.port = server.port();
        client.username = "bob";
        client.password = "pw";
        client.connectTimeout = 5000;
        client.replyTimeout = 5000;
        client.dataConnectTimeout = 5000;
    }

    // Runs the action and returns the message of the Error it raised, or "" when it raised none.
    static std::string errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }

    // The upload tests use this to show that neither upload nor disconnect sends QUIT.
    static bool hasQuit(const std::vector<std::string>& commands) {
        return std::find(commands.begin(), commands.end(), "QUIT") != commands.end();
    }

    TempDir dir;
    FtpClient client;
};

TEST_F(FtpClientTest, UploadSendsTheFileUnchangedOverTheDataConnectionAndNoQuit) {
    // vsftpd's order: the server connects after STOR and then answers 150. The file spans three chunks and holds
    // CR LF, lone LF and NUL bytes.
    const std::string content = bytes(70000, 1) + "line\r\nline\nend\0"s;
    const std::string path = dir.write("varlodata.dat", content);
    ScriptedFtpServer server;
    answerLogin(server);
    // The answer takes PORT and readCommand takes STOR, so the data connection opens only after
    // the store command.
    server.answer("200 PORT ok")
        .readCommand()
        .connectData()
        .reply("150 Ok to send data.")
        .receiveData()
        .reply("226 Transfer complete.");
    server.start();
    prepare(server);

    client.connect();
    client.upload(path, "remote.dat");
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.lastReply().code, 226);
    client.disconnect();
    ASSERT_EQ(server.finish(), "");

    auto commands = server.commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4), LoginCommands);
    // The port bytes depend on the client's listening port, so only the address part is compared.
    EXPECT_EQ(commands[4].rfind("PORT 127,0,0,1,", 0), 0u) << commands[4];
    EXPECT_EQ(commands[5], "STOR remote.dat");
    EXPECT_EQ(server.dataConnections(), 1);
    // An orderly close of the data connection is what marks the file as complete.
    EXPECT_FALSE(server.dataEndedByReset());
    EXPECT_EQ(server.data(), content);
}

TEST_F(FtpClientTest, EmptyRemoteNameSendsStouAndADataConnectionFromAnotherAddressIsTaken) {
    // pyftpdlib's order: the server connects while handling PORT and answers the store command with 125.
    const std::string path = dir.write("empty.dat", "");
    ScriptedFtpServer server;
    answerLogin(server);
    server.readCommand()
        .connectData("127.0.0.2")
        .reply("200 PORT ok")
        .answer("125 FILE: ftpd.x")
        .receiveData()
        .reply("226 Transfer complete.");
    server.start();
    prepare(server);

    client.connect();
    client.upload(path, "");
    client.disconnect();
    ASSERT_EQ(server.finish(), "");
    auto commands = server.commands();
    ASSERT_EQ(commands.size(), 6u);
    // An empty remote name becomes STOU followed by a single blank.
    EXPECT_EQ(commands[5], "STOU ");
    EXPECT_EQ(server.dataConnections(), 1);
    EXPECT_EQ(server.data(), "");
}

TEST_F(FtpClientTest, ConnectAcceptsOnlyTheExpectedRepliesAndClosesOnEveryFailure) {
    const struct {
        const char* name;
        std::function<void(ScriptedFtpServer&)> script;
        std::vector<std::string> commands;
        // Messages are the server's text lines, each ended by CR LF, or the client's own wording
        // for closes, timeouts and long lines.
        std::string error; // empty when Connect succeeds
    } cases[] = {
        {"USER answered 230 sends no PASS",
         [](ScriptedFtpServer& s) { s.reply("220 hi").answer("230 In.").answer("200 A").answer("215 UNIX"); },
         {"USER bob", "TYPE A", "SYST"},
         ""},
        {"SYST answered 500 is accepted",
         [](ScriptedFtpServer& s) {
             // A 500 to SYST is tolerated and the login still succeeds.
             s.reply("220 hi").answer("331 pw").answer("230 In.").answer("200 A").answer("500 Unknown command.");
         },
         LoginCommands, ""},
        {"SYST answered 502 fails although the login worked",
         [](ScriptedFtpServer& s) {
             // A 502 to SYST fails the connect even though the login already succeeded.
             s.reply("220 hi").answer("331 pw").answer("230 In.").answer("200 A").answer("502 Not implemented.");
         },
         LoginCommands, "Not implemented.\r\n"},
        {"PASS answered 332 fails and sends no ACCT",
         [](ScriptedFtpServer& s) { s.reply("220 hi").answer("331 pw").answer("332 Need account for login."); },
         {"USER bob", "PASS pw"},
         "Need account for login.\r\n"},
        {"a refused password",
         [](ScriptedFtpServer& s) { s.reply("220 hi").answer("331 pw").answer("530 Login incorrect."); },
         {"USER bob", "PASS pw"},
         "Login incorrect.\r\n"},
        {"USER refused",
         [](ScriptedFtpServer& s) { s.reply("220 hi").answer("530 Not for you."); },
         {"USER bob"},
         "Not for you.\r\n"},
        {"TYPE refused",
         [](ScriptedFtpServer& s) { s.reply("220 hi").answer("331 pw").answer("230 In.").answer("504 No."); },
         {"USER bob", "PASS pw", "TYPE A"},
         "No.\r\n"},
        {"a greeting other than 220",
         [](ScriptedFtpServer& s) { s.reply("421-Too many users.\r\n421 Later."); },
         {},
         "Too many users.\r\nLater.\r\n"},
        {"a greeting of binary bytes",
         [](ScriptedFtpServer& s) { s.send(std::string("\0\xff\x01\x02junk\r\n", 10)); },
         {},
         "unk\r\n"},
        {"the server closes right after the greeting",
         [](ScriptedFtpServer& s) { s.reply("220 hi").closeControl(); },
         {"USER bob"},
         "Connection Closed Gracefully."},
        {"the server closes in the middle of a line",
         [](ScriptedFtpServer& s) { s.send("220 hi").closeControl(); },
         {},
         "Connection Closed Gracefully."},
        {"an over-long greeting line",
         [](ScriptedFtpServer& s) { s.send(std::string(20000, '2')); },
         {},
         "Max line length exceeded."},
        {"a server that never answers", [](ScriptedFtpServer&) {}, {}, "Read Timeout"},
        // Every byte comes within any wait for the next one; only the bound on the whole reply ends it.
        {"a server that trickles its greeting one byte at a time",
         [](ScriptedFtpServer& s) { s.trickle("220 Service ready\r\n", 250); },
         {},
         "Read Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server;
        c.script(server);
        server.start();
        FtpClient ftp;
        ftp.host = "127.0.0.1";
        ftp.port = server.port();
        ftp.username = "bob";
        ftp.password = "pw";
        // Only the reply timeout is shortened here; the elapsed-time check allows it plus 1500 ms,
        // i.e. 2500 ms.
        ftp.replyTimeout = 1000;

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(errorOf([&] { ftp.connect(); }), c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ftp.replyTimeout + 1500));
        if (c.error.empty()) {
            EXPECT_TRUE(ftp.isConnected());
        } else {
            // Every failed connect must leave the connection closed, not half open.
            EXPECT_EQ(ftp.connectionState(), TcpConnection::State::Closed);
        }
        ftp.disconnect();
        EXPECT_EQ(server.finish(), "");
        // Recorded commands show how far the dialogue went before it stopped, e.g. no PASS after a
        // 530 to USER.
        EXPECT_EQ(server.commands(), c.commands);
    }
}

TEST_F(FtpClientTest, UploadRepliesAndFailuresLeaveTheControlConnectionOpen) {
    const std::string content = "0123456789\r\n";
    const std::string path = dir.write("varlodata.dat", content);
    const struct {
        const char* name;
        std::function<void(ScriptedFtpServer&)> script; // after the login
        size_t commandCount;
        int dataConnections;
        std::string error;
    } cases[] = {
        {"226", [](ScriptedFtpServer& s) { s.answer("200 ok").answer("150 go").receiveData().reply("226 done"); }, 6, 1,
         ""},
        {"426 then 226",
         [](ScriptedFtpServer& s) {
             // A transfer reply that is neither success nor failure is followed by a second reply,
             // and the second decides; 226 here makes the upload succeed.
             s.answer("200 ok").answer("150 go").receiveData().reply("426 Aborted.").reply("226 Done after all.");
         },
         6, 1, ""},
        {"450 then 225",
         [](ScriptedFtpServer& s) {
             s.answer("200 ok").answer("150 go").receiveData().reply("450 Busy.").reply("225 Closing.");
         },
         6, 1, ""},
        {"250", [](ScriptedFtpServer& s) { s.answer("200 ok").answer("125 go").receiveData().reply("250 Stored."); }, 6,
         1, ""},
        {"451 fails with the reply's text",
         [](ScriptedFtpServer& s) { s.answer("200 ok").answer("150 go").receiveData().reply("451 Local error."); }, 6,
         1, "Local error.\r\n"},
        {"426 then 550 fails",
         [](ScriptedFtpServer& s) {
             // A 550 after the 426 makes the final outcome a failure, reported with the last
             // reply's text.
             s.answer("200 ok").answer("150 go").receiveData().reply("426 Aborted.").reply("550 Lost.");
         },
         6, 1, "Lost.\r\n"},
        {"553 on STOR opens no data connection",
         [](ScriptedFtpServer& s) { s.answer("200 ok").answer("553 Could not create file."); }, 6, 0,
         "Could not create file.\r\n"},
        {"a refused PORT sends no STOR", [](ScriptedFtpServer& s) { s.answer("500 Illegal PORT command."); }, 5, 0,
         "Illegal PORT command.\r\n"},
        {"silence after the data connection",
         [](ScriptedFtpServer& s) { s.answer("200 ok").answer("150 go").receiveData(); }, 6, 1, "Read Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFtpServer server;
        answerLogin(server);
        c.script(server);
        server.start();
        FtpClient ftp;
        ftp.host = "127.0.0.1";
        ftp.port = server.port();
        ftp.username = "bob";
        ftp.password = "pw";
        ftp.replyTimeout = 1000;
        ftp.dataConnectTimeout = 1000;

        ftp.connect();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(errorOf([&] { ftp.upload(path, "remote.dat"); }), c.error);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ftp.replyTimeout + 1500));
        // Each upload outcome, failures included, leaves the control connection usable.
        EXPECT_TRUE(ftp.isConnected());
        ftp.disconnect();
        EXPECT_EQ(server.finish(), "");
        auto commands = server.commands();
        EXPECT_EQ(commands.size(), c.commandCount);
        EXPECT_FALSE(hasQuit(commands));
        EXPECT_EQ(server.dataConnections(), c.dataConnections);
        if (c.dataConnections > 0) {
            // Whenever a data connection opened, the whole file must have arrived even if the
            // reply then reported a failure.
            EXPECT_EQ(server.data(), content);
        }
    }
}

TEST_F(FtpClientTest, ConnectWhileConnectedFailsAndClosesThenTheNextConnectWorks) {
    ScriptedFtpServer server;
    answerLogin(server);
    // acceptControl lets the server take a second control connection, where the second login
    // script is played.
    server.acceptControl();
    answerLogin(server);
    server.start();
    prepare(server);

    client.connect();
    EXPECT_EQ(errorOf([&] { client.connect(); }), "Already connected.");
    // The refused second connect also closes the session that was already open.
    EXPECT_FALSE(client.isConnected());
    client.connect();
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
    ASSERT_EQ(server.finish(), "");
    EXPECT_EQ(server.commands(), concat(LoginCommands, LoginCommands));
}

TEST_F(FtpClientTest, TheWaitForTheDataConnectionIsBounded) {
    const std::string path = dir.write("varlodata.dat", "x");
    ScriptedFtpServer server;
    answerLogin(server);
    // Without connectData the client waits in vain for the server's data connection; 300 ms of
    // dataConnectTimeout bounds that wait.
    server.answer("200 ok").answer("150 go"); // and never connects
    server.start();
    prepare(server);
    client.dataConnectTimeout = 300;

    client.connect();
    // The timeout's text is compared exactly as the client words it.
    EXPECT_EQ(errorOf([&] { client.upload(path, "remote.dat"); }), "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
    ASSERT_EQ(server.finish(), "");
    EXPECT_EQ(server.commands().size(), 6u);
}

TEST_F(FtpClientTest, AStalledDataConnectionEndsAfterSendTimeoutWithAReset) {
    // A file larger than what the sockets buffer; the server never reads until the client has given up, and then
    // must see a reset, not an orderly end that it could take for the whole file.
    const std::string path = dir.write("big.dat", "");
    // 64 << 20 is 67108864 bytes; truncate grows the empty file to that size without writing it,
    // which is far more than the socket buffers hold.
    ASSERT_EQ(truncate(path.c_str(), 64 << 20), 0);
    ScriptedFtpServer server;
    answerLogin(server);
    // awaitClientClose holds off reading until the client has given up, so the client's sends
    // stall until sendTimeout (300 ms) expires.
    server.answer("200 ok").readCommand().connectData().reply("150 go").awaitClientClose().receiveData();
    server.start();
    prepare(server);
    client.sendTimeout = 300;

    client.connect();
    EXPECT_EQ(errorOf([&] { client.upload(path, "remote.dat"); }), "Socket Error # 10060\r\nConnection timed out.");
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
    ASSERT_EQ(server.finish(), "");
    EXPECT_TRUE(server.dataEndedByReset());
    // Less than the full size arrives, which is why the end of the data connection must be a reset
    // and not an orderly close.
    EXPECT_LT(server.data().size(), size_t{64} << 20);
}

// The whole PORT command: the address with commas, then the port's high byte (0 below 256) and low byte.
TEST(FtpClientPortCommand, NamesTheAddressAndBothBytesOfThePort) {
    const struct {
        const char* address;
        int port;
        const char* command;
    } cases[] = {
        {"127.0.0.1", 200, "PORT 127,0,0,1,0,200"},     {"127.0.0.1", 0, "PORT 127,0,0,1,0,0"},
        {"127.0.0.1", 256, "PORT 127,0,0,1,1,0"},       {"10.1.2.3", 5000, "PORT 10,1,2,3,19,136"},
        {"127.0.0.1", 65535, "PORT 127,0,0,1,255,255"},
    };
    for (const auto& c : cases) {
        // portCommand is a free function, so no connection is needed.
        EXPECT_EQ(portCommand(c.address, c.port), c.command);
    }
}

TEST_F(FtpClientTest, AMissingLocalFileSendsNoCommand) {
    ScriptedFtpServer server;
    answerLogin(server);
    server.start();
    prepare(server);

    client.connect();
    const std::string missing = dir.file("missing.dat");
    // The message carries the path in quotes and then the system's error text.
    EXPECT_EQ(errorOf([&] { client.upload(missing, "remote.dat"); }),
              "Cannot open file \"" + missing + "\". No such file or directory");
    // A directory exists but still fails to open as a file.
    EXPECT_EQ(errorOf([&] { client.upload(dir.dir(), "remote.dat"); }),
              "Cannot open file \"" + dir.dir() + "\". Is a directory");
    EXPECT_TRUE(client.isConnected());
    client.disconnect();
    ASSERT_EQ(server.finish(), "");
    // A failure on the local file happens before any command, so only the login appears.
    EXPECT_EQ(server.commands(), LoginCommands);
}

} // namespace
