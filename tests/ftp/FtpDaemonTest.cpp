#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"
#include "support/FtpDaemons.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string Bytes(size_t size, unsigned seed, bool withCr = true) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        do {
            c = static_cast<char>(random() & 0xff);
        } while (!withCr && c == '\r');
    }
    return bytes;
}

void PointAt(FtpClient& client, const FtpDaemon& daemon) {
    client.Host = "127.0.0.1";
    client.Port = daemon.Port();
    client.Username = daemon.User();
    client.Password = daemon.Password();
    // Bounds for a faulty exchange; a healthy one takes milliseconds.
    client.ConnectTimeout = 10000;
    client.ReplyTimeout = 10000;
    client.DataConnectTimeout = 10000;
}

// One transmission as the transmit command makes it: Connect, Upload, Disconnect.
void Transmit(const FtpDaemon& daemon, const std::string& localPath, const std::string& remoteName) {
    FtpClient client;
    PointAt(client, daemon);
    client.Connect();
    client.Upload(localPath, remoteName);
    client.Disconnect();
}

std::string RefusedLoginMessage(const FtpDaemon& daemon, int* code) {
    FtpClient client;
    PointAt(client, daemon);
    client.Password = "wrong";
    try {
        client.Connect();
    } catch (const ReplyError& e) {
        *code = e.Code();
        EXPECT_EQ(client.ConnectionState(), TcpConnection::State::Closed);
        return e.what();
    }
    return "(logged in)";
}

struct UploadCase {
    const char* name;
    std::string bytes;
};

TEST(VsftpdTest, UploadsArriveByteForByteAfterTheExpectedDialogue) {
    const UploadCase cases[] = {
        {"empty.dat", ""},
        {"one-chunk.dat", Bytes(32768, 1)},
        {"chunk-and-one.dat", Bytes(32769, 2)},
        {"crlf.dat", "0000001W  C1    12345678      \r\n0000001L  C1    00000001      \r\n"},
        {"lone-lf.dat", "first\nsecond\n\nlast\n"},
    };
    VsftpdDaemon daemon;
    TempDir dir;
    std::vector<std::string> expected;
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transmit(daemon, dir.Write(c.name, c.bytes), c.name);
        ASSERT_TRUE(daemon.HasStored(c.name));
        EXPECT_EQ(daemon.ReadStored(c.name), c.bytes);
        expected.insert(expected.end(), {"USER anonymous", "PASS <password>", "TYPE A", "SYST"});
        expected.push_back("STOR " + std::string(c.name));
    }

    ASSERT_TRUE(daemon.WaitUntilIdle());
    auto commands = daemon.Commands();
    // vsftpd logs every session; keep all but the PORT lines, whose ports vary, and check those apart.
    std::vector<std::string> withoutPort;
    for (const std::string& command : commands) {
        if (command.rfind("PORT ", 0) == 0) {
            EXPECT_EQ(command.rfind("PORT 127,0,0,1,", 0), 0u) << command;
        } else {
            withoutPort.push_back(command);
        }
    }
    EXPECT_EQ(withoutPort, expected);
    EXPECT_EQ(commands.size(), expected.size() + std::size(cases));
}

TEST(VsftpdTest, AnEmptyRemoteNameLetsTheServerChooseTheName) {
    VsftpdDaemon daemon;
    TempDir dir;
    Transmit(daemon, dir.Write("varlodata.dat", "stou\r\n"), "");
    auto names = daemon.StoredNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(daemon.ReadStored(names[0]), "stou\r\n");
    ASSERT_TRUE(daemon.WaitUntilIdle());
    // vsftpd's log drops the trailing blank; the exact line is checked against the scripted server.
    EXPECT_EQ(daemon.Commands().back(), "STOU");
}

TEST(VsftpdTest, AWrongPasswordIsRefusedWithTheServersText) {
    VsftpdDaemon daemon;
    int code = 0;
    EXPECT_EQ(RefusedLoginMessage(daemon, &code), "Login incorrect.\r\n");
    EXPECT_EQ(code, 530);
}

TEST(PyftpdlibTest, UploadsWorkWhenTheServerConnectsWhileHandlingPort) {
    PyftpdlibDaemon daemon;
    TempDir dir;
    const std::string binary = Bytes(32769, 3, false);
    Transmit(daemon, dir.Write("a.dat", binary), "a.dat");
    EXPECT_EQ(daemon.ReadStored("a.dat"), binary);
    // pyftpdlib itself turns CR LF into LF in TYPE A.
    Transmit(daemon, dir.Write("b.dat", "one\r\ntwo\r\n"), "b.dat");
    EXPECT_EQ(daemon.ReadStored("b.dat"), "one\ntwo\n");
    Transmit(daemon, dir.Write("c.dat", "chosen by the server\n"), "");
    EXPECT_EQ(daemon.StoredNames().size(), 3u);

    ASSERT_TRUE(daemon.WaitUntilIdle());
    auto commands = daemon.Commands();
    ASSERT_EQ(commands.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
              (std::vector<std::string>{"USER varlo", "PASS s3cret", "TYPE A", "SYST"}));
    EXPECT_EQ(commands[4].rfind("PORT 127,0,0,1,", 0), 0u) << commands[4];
    EXPECT_EQ(commands[5], "STOR a.dat");
    EXPECT_EQ(commands[17], "STOU ");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "QUIT"), 0);
}

TEST(PyftpdlibTest, AWrongPasswordIsRefusedWithTheServersText) {
    PyftpdlibDaemon daemon;
    int code = 0;
    EXPECT_EQ(RefusedLoginMessage(daemon, &code), "Authentication failed.\r\n");
    EXPECT_EQ(code, 530);
}

} // namespace
