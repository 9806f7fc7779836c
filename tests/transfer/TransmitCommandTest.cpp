/*
 * Tests for runTransmitCommand, run against a local FTP daemon or a scripted server.
 * RecordingScreen writes each screen call into one ordered list, and the tests compare that list
 * in full. SetUp fills in one sample, its mapping and the FTP settings, and points m_in at these
 * fixture members. Each case copies m_in or the settings and changes only what it needs, so cases
 * do not affect each other. OrderedJournal writes journal entries into the same list, which puts
 * each entry in order with the notices and the button state.
 */
#include "transfer/TransmitCommand.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "ftp/FtpClient.h"
#include "ftp/FtpSettings.h"
#include "journal/Journal.h"
#include "journal/Sha256.h"
#include "mapping/MappingList.h"
#include "report/Sample.h"
#include "support/FtpDaemons.h"
#include "support/JournalRecorder.h"
#include "support/ScriptedFtpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>

namespace {

// A screen that answers the login dialog with fixed texts and records everything asked of it, in order.
class RecordingScreen : public TransmitScreen {
public:
    // These defaults match the "op=secret" entry in the fixture's user list, so login passes
    // unless a case changes name or password.
    std::string name = "op";
    std::string password = "secret";
    std::string sampleNumber = "123456";
    bool loginAccepted = true;
    // Only the calls that change the screen are recorded; the getters and showLoginDialog leave no
    // trace, so an empty list means the command stopped before it touched the screen.
    std::vector<std::string> events;

    void appendLog(const DisplayText& line) override { events.push_back("log " + line.bytes()); }
    void showNotice(const DisplayText& text) override { events.push_back("notice " + text.bytes()); }
    // Returning false stands for the operator cancelling the dialog.
    bool showLoginDialog() override { return loginAccepted; }
    std::string loginName() override { return name; }
    std::string loginPassword() override { return password; }
    void clearLoginFields() override { events.push_back("clear login"); }
    std::string sampleNumberText() override { return sampleNumber; }
    void setTransmitEnabled(bool enabled) override { events.push_back(enabled ? "enable" : "disable"); }
    void setBusy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
};

class TransmitCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal test hashes this exact text as reportSha256, so changing it changes that
        // expectation.
        m_sample.reportFileName = m_dir.write("report.csv", "LIMSID,123456\r\n");
        // BENZENE is the only mapped component; its pair of values becomes the two BZ records the
        // tests expect.
        m_sample.components.add("BENZENE", {0.6, 0.8512});
        m_map.set("BENZENE", "BZ");
        m_settings.host = "127.0.0.1";
        // The port and credentials come from the running daemon, so a normal run really uploads.
        m_settings.port = m_server.port();
        m_settings.username = m_server.user();
        m_settings.password = m_server.password();
        m_settings.remoteFileName = "VAA5559A.DAT";
        // A successful run copies the report here, named after the sample number: report.csv
        // becomes <dir>123456.csv.
        m_settings.copyToDir = m_dir.dir();
        m_in.sample = &m_sample;
        m_in.userList = &m_users;
        m_in.fieldMap = &m_map;
        // m_map2 stays empty; the "nothing mapped" cases swap it in as fieldMap.
        m_in.fieldMap2 = &m_map2;
        m_in.transferFilePath = m_dir.file("varlodata.dat");
        m_in.settings = &m_settings;
        // The client is a fixture member so that tests can check afterwards that it was
        // disconnected.
        m_in.ftp = &m_ftp;
    }

    TempDir m_dir;
    VsftpdDaemon m_server;
    Sample m_sample;
    // With "op=secret" present, the tests show that "nobody" is refused and that "SECRET" is
    // refused for op, so password matching is case-sensitive.
    std::vector<std::string> m_users = {"admin=admin", "op=secret"};
    MappingList m_map;
    MappingList m_map2;
    FtpSettings m_settings;
    FtpClient m_ftp;
    TransmitInputs m_in;
    RecordingScreen m_screen;
};

TEST_F(TransmitCommandTest, EnablesTheButtonAsTheLastActAndIsBusyOnlyDuringNetworkAndCopy) {
    runTransmitCommand(m_screen, m_in);
    const std::string archive = m_dir.dir() + "123456.csv";
    // The expected order is disable, clear login, busy, both log lines, idle, then enable. So busy
    // covers only the upload and the archive copy, and enabling the button comes last.
    EXPECT_EQ(m_screen.events,
              (std::vector<std::string>{"disable", "clear login", "busy", "log Transfer OK",
                                        "log Copied " + m_sample.reportFileName + " to " + archive, "idle", "enable"}));
    // Values scale by 10000: 0.8512 becomes +000008512 in the first record and 0.6 becomes
    // +000006000 in the second.
    EXPECT_EQ(m_server.readStored("VAA5559A.DAT"), "12345612955WBZ  +000008512  op\r\n"
                                                   "12345612955LBZ  +000006000  op\r\n");
    // The command must close the connection itself once the upload ends.
    EXPECT_FALSE(m_ftp.isConnected());
}

TEST_F(TransmitCommandTest, WaysOutBeforeTheUploadSendNothingAndEndWithTheButtonEnabled) {
    struct Case {
        const char* what;
        void (*arrange)(RecordingScreen&, TransmitInputs&);
        std::vector<std::string> events;
    };
    // The two login failures differ: an unknown name shows "Incorrect login" without a period and
    // a wrong password shows it with one. The length failure shows its notice without re-enabling
    // the button.
    const Case cases[] = {
        {"login cancelled", [](RecordingScreen& s, TransmitInputs&) { s.loginAccepted = false; }, {}},
        {"no sample", [](RecordingScreen&, TransmitInputs& in) { in.sample = nullptr; }, {}},
        {"blanks around six characters pass the length check, then the login is checked",
         [](RecordingScreen& s, TransmitInputs&) {
             // The tab and the trailing space are trimmed before the length check, so this passes
             // as six characters. In the same way, " 12345 " fails as five.
             s.sampleNumber = "\t123456 ";
             s.name = "nobody";
         },
         {"notice Incorrect login", "enable"}},
        {"five characters",
         [](RecordingScreen& s, TransmitInputs&) { s.sampleNumber = " 12345 "; },
         {"notice Length of sample # must be 6"}},
        {"wrong password",
         [](RecordingScreen& s, TransmitInputs&) { s.password = "SECRET"; },
         {"notice Incorrect login.", "enable"}},
        {"nothing mapped",
         [](RecordingScreen&, TransmitInputs& in) { in.fieldMap = in.fieldMap2; },
         {"disable", "clear login", "notice Click field table to indicate the fields to be transmitted", "enable"}},
    };
    // A fresh screen and a copy of m_in for each case, so a case that clears sample or swaps
    // fieldMap leaves the fixture as it was.
    for (const Case& c : cases) {
        RecordingScreen screen;
        TransmitInputs in = m_in;
        c.arrange(screen, in);
        runTransmitCommand(screen, in);
        EXPECT_EQ(screen.events, c.events) << c.what;
    }
    // None of the cases reaches the upload, so the server holds no file at all.
    EXPECT_TRUE(m_server.storedNames().empty());
}

// The records and the archive copy carry the number that passed the length check, whatever the box says later.
TEST_F(TransmitCommandTest, TheSampleNumberIsReadOnce) {
    class ChangingBox : public RecordingScreen {
    public:
        // The first read gives 123456 and every later read gives 654321; the expected records and
        // archive name show that only the first read is used.
        std::string sampleNumberText() override { return m_reads++ == 0 ? "123456" : "654321"; }

    private:
        int m_reads = 0;
    };
    ChangingBox screen;
    runTransmitCommand(screen, m_in);
    EXPECT_EQ(m_server.readStored("VAA5559A.DAT"), "12345612955WBZ  +000008512  op\r\n"
                                                   "12345612955LBZ  +000006000  op\r\n");
    // Index 4 is the copy line, after disable, clear login, busy and "Transfer OK".
    EXPECT_EQ(screen.events.at(4), "log Copied " + m_sample.reportFileName + " to " + m_dir.dir() + "123456.csv");
}

// Relative paths resolve against the working folder; the messages show them in full, as the operator
// needs them to find the file.
TEST_F(TransmitCommandTest, AFailedArchiveCopyFollowsTransferOkWithFullPathsAndTheButtonComesBack) {
    ASSERT_EQ(mkdir(m_dir.file("work").c_str(), 0755), 0);
    // Mode 0555 makes the folder read-only, which gives the permission case its "Permission
    // denied" text.
    ASSERT_EQ(mkdir(m_dir.file("work/locked").c_str(), 0555), 0);
    // getcwd with a null buffer returns memory it allocated, which is freed once the old folder
    // has been restored.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(m_dir.file("work").c_str()), 0);
    char* current = getcwd(nullptr, 0); // the folder as the system names it, links resolved
    const std::string workingFolder = current;
    free(current);
    struct Case {
        const char* what;
        std::string report;
        std::string copyTo;
        std::string failure;
    };
    // The expected paths keep "..", drop "./" and trailing slashes, and join the working folder to
    // relative names with one slash.
    const Case cases[] = {
        {"a missing report, \".\" parts dropped", "./missing.txt", "archive",
         "Cannot open file \"" + workingFolder + "/missing.txt\". No such file or directory"},
        {"\"..\" stays as written", "../gone.txt", "archive",
         "Cannot open file \"" + workingFolder + "/../gone.txt\". No such file or directory"},
        {"a missing archive folder", "../report.csv", "nowhere/",
         "Cannot create file \"" + workingFolder + "/nowhere/123456.csv\". No such file or directory"},
        {"an archive folder without write permission", "../report.csv", "./locked",
         "Cannot create file \"" + workingFolder + "/locked/123456.csv\". Permission denied"},
    };
    for (const Case& c : cases) {
        RecordingScreen screen;
        TransmitInputs in = m_in;
        // A copy of the sample, so the fixture's report path stays valid for the other cases.
        Sample sample = m_sample;
        sample.reportFileName = c.report;
        in.sample = &sample;
        FtpSettings settings = m_settings;
        settings.copyToDir = c.copyTo;
        in.settings = &settings;
        runTransmitCommand(screen, in);
        // A failed copy still comes after "Transfer OK" and still ends with idle and enable, so
        // the upload counts as done before the copy is tried.
        EXPECT_EQ(screen.events, (std::vector<std::string>{"disable", "clear login", "busy", "log Transfer OK",
                                                           "log " + c.failure, "idle", "enable"}))
            << c.what;
    }
    // Restores the working folder so that later tests resolve paths as before.
    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    // Every case uploads to the same remote name, so exactly one stored file is expected.
    EXPECT_EQ(m_server.storedNames().size(), 1u);
}

TEST_F(TransmitCommandTest, AnFtpErrorComesAfterTheClientWasDisconnectedAndTheButtonEnabled) {
    // A password the daemon rejects; the error expected below is the server's reply text,
    // including its CRLF.
    m_settings.password = "wrong@password";
    try {
        runTransmitCommand(m_screen, m_in);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Login incorrect.\r\n");
    }
    // Even when the command throws, busy and idle bracket the network part, and enable is recorded
    // before the error reaches the caller.
    EXPECT_EQ(m_screen.events, (std::vector<std::string>{"disable", "clear login", "busy", "idle", "enable"}));
    EXPECT_FALSE(m_ftp.isConnected());
}

// The transfer file cannot be written (a full disk here): the error names it, nothing reaches the server, the last
// transmission's file stays as it was, and the button comes back.
TEST_F(TransmitCommandTest, AFailedTransferFileWriteUploadsNothing) {
    m_dir.write("varlodata.dat", "old records\r\n");
    // Makes the transfer-file write fail with ENOSPC until it is cleared at 212.
    injectWriteFault(WriteFault{0, ENOSPC, false});
    try {
        runTransmitCommand(m_screen, m_in);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + m_in.transferFilePath + "\". No space left on device");
    }
    // Cleared before the checks below read files from the folder.
    injectWriteFault(std::nullopt);
    // There is no busy or idle in the list, so the transfer file is written before any connection
    // is opened.
    EXPECT_EQ(m_screen.events, (std::vector<std::string>{"disable", "clear login", "enable"}));
    // The old content is unchanged, so a failed write leaves the previous transmission's file in
    // place.
    EXPECT_EQ(m_dir.read("varlodata.dat"), "old records\r\n");
    EXPECT_TRUE(m_server.storedNames().empty());
    EXPECT_FALSE(m_ftp.isConnected());
}

// Servers that stall the upload: each ends the command after the client's bound with the layer's message, the client
// disconnected, nothing logged, and the button enabled again.
TEST_F(TransmitCommandTest, AStalledServerEndsTheCommandWithinItsBoundAndTheButtonComesBack) {
    // A greeting and four replies that carry the client through login; each case adds what the
    // server does after that.
    const auto login = [](ScriptedFtpServer& s) -> ScriptedFtpServer& {
        return s.reply("220 ready").answer("331 pw").answer("230 in").answer("200 A").answer("215 UNIX");
    };
    const struct {
        const char* what;
        std::function<void(ScriptedFtpServer&)> script;
        std::string error;
    } cases[] = {
        {"silence after connect", [](ScriptedFtpServer&) {}, "Read Timeout"},
        {"a greeting trickling in one byte at a time", [](ScriptedFtpServer& s) { s.trickle("220 ready\r\n", 200); },
         "Read Timeout"},
        {"no data connection after STOR", [&](ScriptedFtpServer& s) { login(s).answer("200 ok").answer("150 go"); },
         "Socket Error # 10060\r\nConnection timed out."},
        {"silence after the data connection",
         [&](ScriptedFtpServer& s) { login(s).answer("200 ok").answer("150 go").receiveData(); }, "Read Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFtpServer server;
        c.script(server);
        server.start();
        FtpSettings settings = m_settings;
        settings.port = server.port();
        FtpClient ftp;
        // Both waits are bounded at 500 ms. The 2-second check below then shows that no case
        // waited far beyond these bounds, including the one whose greeting keeps arriving byte by
        // byte.
        ftp.replyTimeout = 500;
        ftp.dataConnectTimeout = 500;
        TransmitInputs in = m_in;
        in.settings = &settings;
        in.ftp = &ftp;
        RecordingScreen screen;

        // Time is measured around the whole command, so connect, login and upload all count toward
        // the 2-second limit.
        const auto start = std::chrono::steady_clock::now();
        try {
            runTransmitCommand(screen, in);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // Every case fails during the network part, so no log line appears, and busy, idle and
        // enable still come in order.
        EXPECT_EQ(screen.events, (std::vector<std::string>{"disable", "clear login", "busy", "idle", "enable"}));
        EXPECT_FALSE(ftp.isConnected());
        EXPECT_EQ(server.finish(), "");
    }
}

// Keeps the entries and marks in the screen's events where each was written.
class OrderedJournal : public JournalRecorder {
public:
    explicit OrderedJournal(RecordingScreen& screen) : m_screen(screen) {}
    // Calls the base class first so journal.events still fills, then records the entry's outcome
    // and message in the screen's list at the point it was written.
    void record(const JournalEvent& event) override {
        JournalRecorder::record(event);
        const JsonValue entry = JsonValue::object(event.fields);
        m_screen.events.push_back("journal " + entry.stringMember("outcome") + " " + entry.stringMember("message"));
    }

private:
    RecordingScreen& m_screen;
};

// Every attempt past the login dialog with a sample gets one entry, written before its end is shown.
TEST_F(TransmitCommandTest, EveryAttemptIsJournaledBeforeItsEndIsShown) {
    struct Case {
        const char* what;
        void (*arrange)(RecordingScreen&, TransmitInputs&, FtpSettings&);
        std::vector<std::string> events;
    };
    const std::string illegal = "Illegal weight 1000000000000";
    // Unlike the earlier table, "12345" has no blanks here, and each expected list puts the
    // journal entry before the notice that ends the attempt.
    const Case cases[] = {
        {"login cancelled", [](RecordingScreen& s, TransmitInputs&, FtpSettings&) { s.loginAccepted = false; }, {}},
        {"no sample", [](RecordingScreen&, TransmitInputs& in, FtpSettings&) { in.sample = nullptr; }, {}},
        {"five characters",
         [](RecordingScreen& s, TransmitInputs&, FtpSettings&) { s.sampleNumber = "12345"; },
         {"journal refused Length of sample # must be 6", "notice Length of sample # must be 6"}},
        {"wrong password",
         [](RecordingScreen& s, TransmitInputs&, FtpSettings&) { s.password = "SECRET"; },
         {"journal refused Incorrect login.", "notice Incorrect login.", "enable"}},
        {"nothing mapped",
         [](RecordingScreen&, TransmitInputs& in, FtpSettings&) { in.fieldMap = in.fieldMap2; },
         {"disable", "clear login", "journal refused Click field table to indicate the fields to be transmitted",
          "notice Click field table to indicate the fields to be transmitted", "enable"}},
        {"FTP error",
         [](RecordingScreen&, TransmitInputs&, FtpSettings& settings) { settings.password = "wrong@password"; },
         {"disable", "clear login", "busy", "journal ftpError Login incorrect.\r\n", "idle", "enable"}},
    };
    for (const Case& c : cases) {
        RecordingScreen screen;
        OrderedJournal journal(screen);
        TransmitInputs in = m_in;
        FtpSettings settings = m_settings;
        in.settings = &settings;
        in.journal = &journal;
        // Settings are copied before arrange runs, so the FTP error case changes only this case's
        // password.
        c.arrange(screen, in, settings);
        try {
            // Errors are swallowed here; only the events and the journal are checked.
            runTransmitCommand(screen, in);
        } catch (const Error&) {
        }
        EXPECT_EQ(screen.events, c.events) << c.what;
        // The cancelled and no-sample cases write no entry, and every other case writes exactly
        // one.
        EXPECT_EQ(journal.events.size(), c.events.empty() ? 0u : 1u) << c.what;
        for (const auto& event : journal.events) {
            // Neither spelling of the password may appear anywhere in a journal entry.
            EXPECT_EQ(JournalRecorder::json(event).find("SECRET"), std::string::npos) << c.what;
            EXPECT_EQ(JournalRecorder::json(event).find("secret"), std::string::npos) << c.what;
        }
    }

    // The refused login names the name typed; an accepted one is the entry's user.
    RecordingScreen screen;
    screen.password = "SECRET";
    JournalRecorder journal;
    m_in.journal = &journal;
    runTransmitCommand(screen, m_in);
    ASSERT_EQ(journal.events.size(), 1u);
    // The refused entry has no user; the typed name is recorded only as loginName, next to the
    // sample number.
    EXPECT_FALSE(journal.events[0].user);
    EXPECT_NE(JournalRecorder::json(journal.events[0]).find("\"loginName\":\"op\",\"sampleNumber\":\"123456\""),
              std::string::npos);
}

TEST_F(TransmitCommandTest, ATransferredEntryCarriesTheRecordsSentAndTheArchiveCopy) {
    JournalRecorder journal;
    m_in.journal = &journal;
    // TOLUENE stays unmapped for the first two runs, so their records and entries contain only BZ.
    m_sample.components.add("TOLUENE", {1e9, 1.0}); // its volume is refused once it is mapped
    runTransmitCommand(m_screen, m_in);
    // The second run uploads normally and only the archive copy fails, so its outcome is still
    // "transferred".
    m_settings.copyToDir = m_dir.file("no-such-folder");
    runTransmitCommand(m_screen, m_in);
    // From this run TOLUENE is sent too, and its volume of 1e9 becomes 10000000000000 at the same
    // scale of 10000, which is refused.
    m_map.set("TOLUENE", "TL");
    runTransmitCommand(m_screen, m_in);

    ASSERT_EQ(journal.events.size(), 3u);
    const std::string records = "12345612955WBZ  +000008512  op\r\n12345612955LBZ  +000006000  op\r\n";
    const std::string archive = m_dir.dir() + "123456.csv";
    // Compared as one whole string, so the key order, the null fields and the hashes must all
    // match exactly.
    const std::string expected =
        "{\"kind\":\"transmit\",\"user\":\"op\",\"sampleNumber\":\"123456\",\"report\":\"" + m_sample.reportFileName +
        "\",\"reportSha256\":\"" + sha256Hex("LIMSID,123456\r\n") + "\",\"recordCount\":2,\"recordsSha256\":\"" +
        sha256Hex(records) +
        "\",\"records\":[\"12345612955WBZ  +000008512  op\",\"12345612955LBZ  +000006000  op\"],"
        "\"remoteHost\":\"127.0.0.1\",\"remoteFile\":\"VAA5559A.DAT\",\"outcome\":\"transferred\","
        "\"message\":null,\"archiveCopy\":true,\"archivePath\":\"" +
        archive + "\",\"archiveMessage\":null}";
    EXPECT_EQ(JournalRecorder::json(journal.events[0]), expected);
    EXPECT_EQ(m_server.readStored("VAA5559A.DAT"), records);

    const std::string second = JournalRecorder::json(journal.events[1]);
    EXPECT_NE(second.find("\"outcome\":\"transferred\",\"message\":null,\"archiveCopy\":false,\"archivePath\":\"" +
                          m_dir.file("no-such-folder/123456.csv") + "\",\"archiveMessage\":\"Cannot create file"),
              std::string::npos)
        << second;

    const std::string third = JournalRecorder::json(journal.events[2]);
    // The third attempt ends refused, and its message starts with the "Illegal" text.
    EXPECT_NE(third.find("\"outcome\":\"refused\",\"message\":\"Illegal "), std::string::npos) << third;
    // The file holds the records before the refused volume, and the entry says so.
    EXPECT_NE(third.find("\"recordCount\":3,"), std::string::npos) << third;
    EXPECT_NE(third.find("\"message\":\"Illegal volume 10000000000000\""), std::string::npos) << third;
}

} // namespace
