/*
 * Runs FtpClient against real FTP daemons, vsftpd and pyftpdlib, started by the test support code,
 * and checks both the stored files and the commands each daemon logged. Every transmission is a
 * fresh client that connects, uploads and disconnects, as a single send of a file would be done.
 * waitUntilIdle is called before reading a daemon's command log. Refused logins are checked for
 * the daemon's own text and reply code.
 */
#include "ftp/FtpClient.h"

#include "ftp/FtpErrors.h"
#include "support/FtpDaemons.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// With withCr false, every CR drawn is redrawn, so the content holds no CR that a server could
// change in TYPE A.
std::string bytes(size_t size, unsigned seed, bool withCr = true) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        do {
            c = static_cast<char>(random() & 0xff);
        } while (!withCr && c == '\r');
    }
    return bytes;
}

void pointAt(FtpClient& client, const FtpDaemon& daemon) {
    client.host = "127.0.0.1";
    client.port = daemon.port();
    // Credentials come from the daemon, so each daemon's configured account is used.
    client.username = daemon.user();
    client.password = daemon.password();
    // Bounds for a faulty exchange; a healthy one takes milliseconds.
    client.connectTimeout = 10000;
    client.replyTimeout = 10000;
    client.dataConnectTimeout = 10000;
}

// One transmission as the transmit command makes it: Connect, Upload, Disconnect.
void transmit(const FtpDaemon& daemon, const std::string& localPath, const std::string& remoteName) {
    FtpClient client;
    pointAt(client, daemon);
    client.connect();
    client.upload(localPath, remoteName);
    client.disconnect();
}

// The code is set only when a ReplyError is raised; "(logged in)" makes an unexpected successful
// login fail the caller's comparison visibly.
std::string refusedLoginMessage(const FtpDaemon& daemon, int* code) {
    FtpClient client;
    pointAt(client, daemon);
    client.password = "wrong";
    try {
        client.connect();
    } catch (const ReplyError& e) {
        *code = e.code();
        // A refused login must also leave the connection closed.
        EXPECT_EQ(client.connectionState(), TcpConnection::State::Closed);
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
        {"one-chunk.dat", bytes(32768, 1)},
        {"chunk-and-one.dat", bytes(32769, 2)},
        {"crlf.dat", "0000001W  C1    12345678      \r\n0000001L  C1    00000001      \r\n"},
        {"lone-lf.dat", "first\nsecond\n\nlast\n"},
    };
    VsftpdDaemon daemon;
    TempDir dir;
    std::vector<std::string> expected;
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        transmit(daemon, dir.write(c.name, c.bytes), c.name);
        ASSERT_TRUE(daemon.hasStored(c.name));
        EXPECT_EQ(daemon.readStored(c.name), c.bytes);
        // vsftpd logs the password masked, as the literal shows.
        expected.insert(expected.end(), {"USER anonymous", "PASS <password>", "TYPE A", "SYST"});
        expected.push_back("STOR " + std::string(c.name));
    }

    ASSERT_TRUE(daemon.waitUntilIdle());
    auto commands = daemon.commands();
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
    // Each transmission also logs one PORT line, which adds one per case.
    EXPECT_EQ(commands.size(), expected.size() + std::size(cases));
}

TEST(VsftpdTest, AnEmptyRemoteNameLetsTheServerChooseTheName) {
    VsftpdDaemon daemon;
    TempDir dir;
    transmit(daemon, dir.write("varlodata.dat", "stou\r\n"), "");
    // The daemon chooses the stored name, so the test looks it up rather than naming it.
    auto names = daemon.storedNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(daemon.readStored(names[0]), "stou\r\n");
    ASSERT_TRUE(daemon.waitUntilIdle());
    // vsftpd's log drops the trailing blank; the exact line is checked against the scripted server.
    EXPECT_EQ(daemon.commands().back(), "STOU");
}

TEST(VsftpdTest, AWrongPasswordIsRefusedWithTheServersText) {
    VsftpdDaemon daemon;
    int code = 0;
    EXPECT_EQ(refusedLoginMessage(daemon, &code), "Login incorrect.\r\n");
    EXPECT_EQ(code, 530);
}

TEST(PyftpdlibTest, UploadsWorkWhenTheServerConnectsWhileHandlingPort) {
    PyftpdlibDaemon daemon;
    TempDir dir;
    // A 32769-byte binary file with no CR must arrive unchanged.
    const std::string binary = bytes(32769, 3, false);
    transmit(daemon, dir.write("a.dat", binary), "a.dat");
    EXPECT_EQ(daemon.readStored("a.dat"), binary);
    // pyftpdlib itself turns CR LF into LF in TYPE A.
    transmit(daemon, dir.write("b.dat", "one\r\ntwo\r\n"), "b.dat");
    EXPECT_EQ(daemon.readStored("b.dat"), "one\ntwo\n");
    transmit(daemon, dir.write("c.dat", "chosen by the server\n"), "");
    EXPECT_EQ(daemon.storedNames().size(), 3u);

    ASSERT_TRUE(daemon.waitUntilIdle());
    auto commands = daemon.commands();
    // Three transmissions of six commands each: four for the login, PORT and the store command.
    ASSERT_EQ(commands.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
              (std::vector<std::string>{"USER varlo", "PASS s3cret", "TYPE A", "SYST"}));
    EXPECT_EQ(commands[4].rfind("PORT 127,0,0,1,", 0), 0u) << commands[4];
    EXPECT_EQ(commands[5], "STOR a.dat");
    // The last transmission had an empty remote name, so its store command is STOU with the
    // trailing blank.
    EXPECT_EQ(commands[17], "STOU ");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "QUIT"), 0);
}

TEST(PyftpdlibTest, AWrongPasswordIsRefusedWithTheServersText) {
    PyftpdlibDaemon daemon;
    int code = 0;
    EXPECT_EQ(refusedLoginMessage(daemon, &code), "Authentication failed.\r\n");
    EXPECT_EQ(code, 530);
}

} // namespace
