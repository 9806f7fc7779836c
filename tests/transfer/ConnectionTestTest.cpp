/*
 * Tests testFtpConnection against real FTP daemons and against a ScriptedFtpServer. A successful
 * test must send exactly USER, PASS, TYPE A and SYST, store nothing, leave the client closed and
 * journal one event that never holds the password. A refused login and an unreachable port must
 * come back as results carrying the message and the dialogue the client recorded, not as
 * exceptions.
 */
#include "transfer/ConnectionTest.h"

#include "ftp/FtpClient.h"
#include "ftp/FtpSettings.h"
#include "support/FtpDaemons.h"
#include "support/JournalRecorder.h"
#include "support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the address and login matter here; the remote file name is set although the connection test
// stores nothing.
FtpSettings settingsFor(int port, const std::string& user, const std::string& password) {
    FtpSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.username = user;
    settings.password = password;
    settings.remoteFileName = "VAA5559A.DAT";
    return settings;
}

// Keeps the lines the client sent, which begin with "> "; received replies begin with "< ".
std::vector<std::string> sentLines(const std::vector<std::string>& dialogue) {
    std::vector<std::string> sent;
    for (const auto& line : dialogue) {
        if (line.compare(0, 2, "> ") == 0) {
            sent.push_back(line);
        }
    }
    return sent;
}

// The login of Transmit against real daemons: the same four commands, nothing stored, no QUIT.
TEST(ConnectionTest, LogsInToRealDaemonsAndStoresNothing) {
    // Each daemon in the array goes through the same checks, so the result does not depend on one
    // server's replies.
    std::unique_ptr<FtpDaemon> daemons[] = {std::make_unique<VsftpdDaemon>(), std::make_unique<PyftpdlibDaemon>()};
    for (const auto& daemon : daemons) {
        FtpClient client;
        JournalRecorder journal;
        const ConnectionTestResult result = testFtpConnection(
            client, settingsFor(daemon->port(), daemon->user(), daemon->password()), &journal, "admin");

        EXPECT_TRUE(result.connected) << result.message;
        EXPECT_EQ(result.message, "");
        // The dialogue masks the password as "****", while the daemon's own record below holds
        // what was really sent.
        EXPECT_EQ(sentLines(result.dialogue),
                  (std::vector<std::string>{"> USER " + daemon->user(), "> PASS ****", "> TYPE A", "> SYST"}));
        // Four commands with one reply each give at least eight lines; a 220 greeting first and
        // the 215 answer to SYST last show nothing is sent after SYST.
        ASSERT_GE(result.dialogue.size(), 8u);
        EXPECT_EQ(result.dialogue.front().substr(0, 6), "< 220 ");
        EXPECT_EQ(result.dialogue.back().substr(0, 6), "< 215 ");
        EXPECT_EQ(client.connectionState(), TcpConnection::State::Closed);

        // Waits until the daemon has recorded the session before its command list is read.
        ASSERT_TRUE(daemon->waitUntilIdle());
        const auto commands = daemon->commands();
        // Exactly four commands: no QUIT and no upload command reached the server.
        ASSERT_EQ(commands.size(), 4u);
        EXPECT_EQ(commands[0], "USER " + daemon->user());
        EXPECT_EQ(commands[2], "TYPE A");
        EXPECT_EQ(commands[3], "SYST");
        EXPECT_TRUE(daemon->storedNames().empty());

        ASSERT_EQ(journal.events.size(), 1u);
        const std::string line = JournalRecorder::json(journal.events[0]);
        EXPECT_NE(line.find("\"kind\":\"connectionTest\",\"user\":\"admin\",\"remoteHost\":\"127.0.0.1\""),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find("\"outcome\":\"connected\",\"message\":null"), std::string::npos) << line;
        EXPECT_EQ(line.find(daemon->password()), std::string::npos) << "never a password: " << line;
    }
}

// Refusals give the texts Transmit shows, with the client closed.
TEST(ConnectionTest, ARefusedLoginOrAnUnreachableServerIsAResult) {
    ScriptedFtpServer server;
    // Greets, answers USER with 331 and PASS with 530, then waits for the client to close, so
    // finish() also checks that the client hung up after the refusal.
    server.reply("220 ready").answer("331 Password required.").answer("530 Login incorrect.").awaitClientClose();
    server.start();
    FtpClient client;
    JournalRecorder journal;
    const ConnectionTestResult refused =
        testFtpConnection(client, settingsFor(server.port(), "lab", "secret"), &journal, "admin");
    // An empty text means every scripted step played and the client closed within the step
    // timeout.
    EXPECT_EQ(server.finish(), "");
    EXPECT_FALSE(refused.connected);
    // The message is the reply text after the code, with its CR LF kept.
    EXPECT_EQ(refused.message, "Login incorrect.\r\n");
    EXPECT_EQ(refused.dialogue, (std::vector<std::string>{"< 220 ready", "> USER lab", "< 331 Password required.",
                                                          "> PASS ****", "< 530 Login incorrect."}));
    // The server receives the real password; only the dialogue masks it.
    EXPECT_EQ(server.commands(), (std::vector<std::string>{"USER lab", "PASS secret"}));
    EXPECT_EQ(client.connectionState(), TcpConnection::State::Closed);
    ASSERT_EQ(journal.events.size(), 1u);
    const std::string line = JournalRecorder::json(journal.events[0]);
    EXPECT_NE(line.find("\"outcome\":\"ftpError\",\"message\":\"Login incorrect.\\r\\n\""), std::string::npos) << line;
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;

    // Nothing listens on a port just freed.
    int freePort = 0;
    {
        // Never started, the server only binds a loopback port so the test can learn a port number
        // that is free once the block ends.
        ScriptedFtpServer closed;
        freePort = closed.port();
    }
    const ConnectionTestResult unreachable =
        testFtpConnection(client, settingsFor(freePort, "lab", "secret"), nullptr, "admin");
    EXPECT_FALSE(unreachable.connected);
    EXPECT_EQ(unreachable.message, "Socket Error # 10061\r\nConnection refused.");
    // No greeting is ever received, so the dialogue stays empty.
    EXPECT_TRUE(unreachable.dialogue.empty());
}

} // namespace
