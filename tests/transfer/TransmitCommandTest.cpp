#include "transfer/TransmitCommand.h"

#include "app/Error.h"
#include "ftp/FtpClient.h"
#include "mapping/MappingList.h"
#include "report/SampleModel.h"
#include "support/FtpDaemons.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A screen that answers the login dialog with fixed texts and records everything asked of it, in order.
class RecordingScreen : public TransmitScreen {
public:
    std::string Name = "op";
    std::string Password = "secret";
    std::string SampleNumber = "123456";
    bool LoginAccepted = true;
    std::vector<std::string> Events;

    void appendLog(const std::string& line) override { Events.push_back("log " + line); }
    void showNotice(const std::string& text) override { Events.push_back("notice " + text); }
    bool ShowLoginDialog() override { return LoginAccepted; }
    std::string LoginName() override { return Name; }
    std::string LoginPassword() override { return Password; }
    void ClearLoginFields() override { Events.push_back("clear login"); }
    std::string SampleNumberText() override { return SampleNumber; }
    void SetTransmitEnabled(bool enabled) override { Events.push_back(enabled ? "enable" : "disable"); }
    void SetBusy(bool busy) override { Events.push_back(busy ? "busy" : "idle"); }
};

class TransmitCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sample.ReportFileName = m_dir.Write("report.csv", "LIMSID,123456\r\n");
        m_sample.Components.Add("BENZENE", {0.6, 0.8512});
        m_map.Set("BENZENE", "BZ");
        m_ftp.Host = "127.0.0.1";
        m_ftp.Port = m_server.Port();
        m_ftp.Username = m_server.User();
        m_ftp.Password = m_server.Password();
        m_in.Sample = &m_sample;
        m_in.UserList = &m_users;
        m_in.FieldMap = &m_map;
        m_in.FieldMap2 = &m_map2;
        m_in.TransferFilePath = m_dir.File("varlodata.dat");
        m_in.RemoteFileName = "VAA5559A.DAT";
        m_in.CopyToDir = m_dir.Dir();
        m_in.Ftp = &m_ftp;
    }

    TempDir m_dir;
    VsftpdDaemon m_server;
    TOneSample m_sample;
    std::vector<std::string> m_users = {"admin=admin", "op=secret"};
    MappingList m_map;
    MappingList m_map2;
    FtpClient m_ftp;
    TransmitInputs m_in;
    RecordingScreen m_screen;
};

TEST_F(TransmitCommandTest, EnablesTheButtonAsTheLastActAndIsBusyOnlyDuringNetworkAndCopy) {
    RunTransmitCommand(m_screen, m_in);
    const std::string archive = m_dir.Dir() + "123456.csv";
    EXPECT_EQ(m_screen.Events, (std::vector<std::string>{"disable", "clear login", "busy", "log Transfer OK",
                                                          "log Copied " + m_sample.ReportFileName + " to " + archive,
                                                          "idle", "enable"}));
    EXPECT_EQ(m_server.ReadStored("VAA5559A.DAT"), "12345612955WBZ  +000008512  op\r\n"
                                                   "12345612955LBZ  +000006000  op\r\n");
    EXPECT_FALSE(m_ftp.IsConnected());
}

TEST_F(TransmitCommandTest, WaysOutBeforeTheUploadSendNothingAndEndWithTheButtonEnabled) {
    struct Case {
        const char* what;
        void (*arrange)(RecordingScreen&, TransmitInputs&);
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"login cancelled", [](RecordingScreen& s, TransmitInputs&) { s.LoginAccepted = false; }, {}},
        {"no sample", [](RecordingScreen&, TransmitInputs& in) { in.Sample = nullptr; }, {}},
        {"blanks around six characters pass the length check, then the login is checked",
         [](RecordingScreen& s, TransmitInputs&) {
             s.SampleNumber = "\t123456 ";
             s.Name = "nobody";
         },
         {"notice Incorrect login", "enable"}},
        {"five characters", [](RecordingScreen& s, TransmitInputs&) { s.SampleNumber = " 12345 "; },
         {"notice Length of sample # must be 6"}},
        {"wrong password", [](RecordingScreen& s, TransmitInputs&) { s.Password = "SECRET"; },
         {"notice Incorrect login.", "enable"}},
        {"nothing mapped", [](RecordingScreen&, TransmitInputs& in) { in.FieldMap = in.FieldMap2; },
         {"disable", "clear login", "notice Click field table to indicate the fields to be transmitted", "enable"}},
    };
    for (const Case& c : cases) {
        RecordingScreen screen;
        TransmitInputs in = m_in;
        c.arrange(screen, in);
        RunTransmitCommand(screen, in);
        EXPECT_EQ(screen.Events, c.events) << c.what;
    }
    EXPECT_TRUE(m_server.StoredNames().empty());
}

TEST_F(TransmitCommandTest, AnFtpErrorComesAfterTheClientWasDisconnectedAndTheButtonEnabled) {
    m_ftp.Password = "wrong@password";
    try {
        RunTransmitCommand(m_screen, m_in);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Login incorrect.\r\n");
    }
    EXPECT_EQ(m_screen.Events, (std::vector<std::string>{"disable", "clear login", "busy", "idle", "enable"}));
    EXPECT_FALSE(m_ftp.IsConnected());
}

} // namespace
