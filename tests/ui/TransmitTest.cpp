/*
 * Runs the Transmit button against live FTP servers and checks what reached the server, the
 * transfer file, the archive folder and the log. Each test gets a fresh vsftpd in init and writes
 * its configuration, mapping files and report with start. It then presses Transmit through
 * transmit, which arms answers for the login dialog and any message box before the click, because
 * the click blocks in the modal windows it opens. cleanup checks that every test leaves the button
 * enabled and the FTP client disconnected, then stops the server.
 */
#include "support/FtpDaemons.h"
#include "support/ProgramTestCase.h"
#include "support/ScriptedFtpServer.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

// The Transmit button end to end: the real main window and login dialog, a real vsftpd on loopback,
// and a temporary folder as the executable's folder.
class TransmitTest : public ProgramTestCase {
    Q_OBJECT

private:
    // The report handed to the program by start, with sample number 123456, an %OXYGEN value and
    // two components; only %OXYGEN and BENZENE have entries in Fields.txt and Fields2.txt, so
    // TOLUENE adds nothing to the upload.
    static constexpr const char* Report = "LIMSID,123456\r\n"
                                          "%OXYGEN,2.05\r\n"
                                          "COMPONENTS\r\n"
                                          "NAME,GROUP,WEIGHT,VOLUME\r\n"
                                          "BENZENE,X,0.8512,0.6\r\n"
                                          "TOLUENE,X,1,2\r\n";
    // The upload expected from Report: one line for OX, and two lines each for BZ from the first
    // map and BZ2 from the second, each beginning with the sample number and ending with the
    // operator op who logs in.
    static constexpr const char* Records = "12345612955BOX  +000020500  op\r\n"
                                           "12345612955WBZ  +000008512  op\r\n"
                                           "12345612955LBZ  +000006000  op\r\n"
                                           "12345612955WBZ2 +000008512  op\r\n"
                                           "12345612955LBZ2 +000006000  op\r\n";

    // A fresh daemon for every test; tests that point the program at another port set it back to
    // this one afterwards.
    std::unique_ptr<VsftpdDaemon> m_server;
    // Texts of the message boxes taken by expectNotice, in the order they opened; cleared in init.
    QStringList m_notices;

    // The defaults give the standard report, the archive folder and the FTP password vsftpd
    // accepts; an empty copyTo writes an empty copyto entry instead of a path.
    void start(const std::string& report = Report, const std::string& copyTo = "archive",
               const std::string& ftpPassword = "varlo@lab") {
        // The first text fills the ftp section and the second the users section, where op with
        // password secret is the operator the tests log in as.
        m_folder->writeConfig(
            "host=127.0.0.1\r\nusername=anonymous\r\npassword=" + ftpPassword +
                "\r\nfilename=VAA5559A.DAT\r\ncopyto=" + (copyTo.empty() ? "" : m_folder->path(copyTo)) + "\r\n",
            "admin=admin\r\nop=secret\r\n");
        m_folder->write("Fields.txt", "%OXYGEN\tOX\r\nBENZENE\tBZ\r\n");
        m_folder->write("Fields2.txt", "BENZENE\tBZ2\r\n");
        // copyto points at this folder unless a test passes another one.
        mkdir(m_folder->path("archive").c_str(), 0755);
        std::string path = m_folder->write("report.csv", report);
        // The report path is the program's only argument; a failed start leaves m_program null,
        // and QVERIFY fails the test and returns from start.
        m_program = m_folder->start({path});
        QVERIFY(m_program);
        // The configuration names only the host, so the daemon's port goes straight into the
        // program state once the program is up.
        m_program->state().ftp.port = m_server->port();
        mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    }

    // Presses Transmit and answers the login dialog, then whatever `then` arms (a notice, an error box).
    void transmit(const QString& user, const QString& password, bool ok = true,
                  const std::function<void()>& then = {}) {
        // Fills in the name and password and then presses OK or Cancel; it is armed first because
        // the login dialog is the first window the click opens.
        ModalAnswerer::arm<LoginDialog>([user, password, ok](LoginDialog* dlg) {
            child<QLineEdit>(dlg, "edUser")->setText(user);
            child<QLineEdit>(dlg, "Password")->setText(password);
            ok ? dlg->accept() : dlg->reject();
        });
        // Whatever then arms is queued behind the login answer, for a window that opens after the
        // login.
        if (then) {
            then();
        }
        QTest::mouseClick(transmitButton(), Qt::LeftButton);
        QVERIFY(ModalAnswerer::idle());
    }
    QPushButton* transmitButton() const { return child<QPushButton>(mainWindow(), "BtnFtpSend"); }
    LoginDialog* loginDialog() const { return child<LoginDialog>(mainWindow(), "TPasswordDlg"); }
    // Accepts the next message box and keeps its text, so that a test can compare all of its
    // notices at once.
    void expectNotice() {
        ModalAnswerer::arm<QMessageBox>([this](QMessageBox* box) {
            m_notices << box->text();
            box->accept();
        });
    }
    // Waits for the daemon to finish the session before reading its command log, so commands from
    // a transfer that is still closing are not missed.
    std::vector<std::string> received() {
        m_server->waitUntilIdle();
        return m_server->commands();
    }

private slots:
    // Runs after the base class has set up the folder; each test gets a new server and an empty
    // notice list.
    void init() {
        ProgramTestCase::init();
        m_notices.clear();
        m_server = std::make_unique<VsftpdDaemon>();
    }
    // These hold after every test, failure paths included: the program still exists, Transmit is
    // enabled again, and no FTP connection is left open.
    void cleanup() {
        QVERIFY(m_program);
        QVERIFY(transmitButton()->isEnabled());
        QVERIFY(!mainWindow()->ftpClient().isConnected());
        ProgramTestCase::cleanup();
        // The server is stopped last, after the base class cleanup.
        m_server.reset();
    }

    // copyto with and without a trailing slash must both give exactly one separator before the
    // archive file name.
    void uploadsTheRecordsAndArchivesTheReport_data() {
        QTest::addColumn<QString>("copyTo");
        QTest::newRow("archive folder without trailing slash") << "archive";
        QTest::newRow("archive folder with trailing slash") << "archive/";
    }
    void uploadsTheRecordsAndArchivesTheReport() {
        QFETCH(QString, copyTo);
        start(Report, copyTo.toStdString());
        // An older archive copy under the same name must be overwritten by the report.
        m_folder->write("archive/123456.csv", "an older copy");
        transmit("op", "secret");

        // The stored file must equal Records byte for byte, CRLF line ends included.
        QCOMPARE(m_server->readStored("VAA5559A.DAT"), std::string(Records));
        std::vector<std::string> commands = received();
        // Exactly six commands: the login pair, the ASCII type, SYST, the active-mode PORT and the
        // upload.
        QCOMPARE(commands.size(), size_t(6));
        QCOMPARE(commands[0], std::string("USER anonymous"));
        QCOMPARE(commands[1], std::string("PASS <password>")); // vsftpd hides the password it logs
        QCOMPARE(commands[2], std::string("TYPE A"));
        QCOMPARE(commands[3], std::string("SYST"));
        // PORT carries the loopback address and then a data port that changes from run to run, so
        // only the prefix is compared.
        QVERIFY(commands[4].rfind("PORT 127,0,0,1,", 0) == 0);
        QCOMPARE(commands[5], std::string("STOR VAA5559A.DAT"));

        const std::string report = m_folder->path("report.csv");
        // The archive file is named after the sample number: "archive" gives the path plus
        // "/123456.csv", and "archive/" gives the path plus "123456.csv", so both rows expect a
        // single slash.
        const std::string archive =
            m_folder->path(copyTo.toStdString()) + (copyTo.endsWith('/') ? "" : "/") + "123456.csv";
        // The upload line comes first and the copy line second, with both paths given in full.
        QCOMPARE(log(), (QStringList{"Transfer OK", QString::fromLatin1("Copied " + report + " to " + archive)}));
        QCOMPARE(TempDir::readFile(archive), std::string(Report));
        // The local transfer file holds the same bytes that were uploaded.
        QCOMPARE(m_folder->read("varlodata.dat"), std::string(Records));
        // After a successful login both login fields are empty for the next showing.
        QCOMPARE(child<QLineEdit>(loginDialog(), "edUser")->text(), QString());
        QCOMPARE(child<QLineEdit>(loginDialog(), "Password")->text(), QString());
        QVERIFY(m_notices.isEmpty());
    }

    // Ways out before anything reaches the server.
    void endsWithoutContactingTheServer_data() {
        // fieldsKept is true in every row, so the follow-up showing runs each time.
        QTest::addColumn<QString>("sampleNr");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("fieldsKept");
        // Cancel ends the transmit with no notice and no log line.
        QTest::newRow("cancelled login") << "123456"
                                         << "op"
                                         << "secret" << false << "" << true;
        // The wrong password draws no "Incorrect login" because the sample number check refuses
        // "1234" first.
        QTest::newRow("sample number checked before the login")
            << "1234"
            << "op"
            << "wrong" << true << "Length of sample # must be 6" << true;
        // An unknown name gets the notice without the final full stop.
        QTest::newRow("unknown user") << "123456"
                                      << "nobody"
                                      << "secret" << true << "Incorrect login" << true;
        // "OP" gets the notice with the full stop, as a known name does, so the name matches in
        // any letter case while "SECRET" fails against "secret".
        QTest::newRow("wrong password") << "123456"
                                        << "OP"
                                        << "SECRET" << true << "Incorrect login." << true;
    }
    void endsWithoutContactingTheServer() {
        QFETCH(QString, sampleNr);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        QFETCH(QString, notice);
        QFETCH(bool, fieldsKept);
        start();
        child<QLineEdit>(mainWindow(), "edSampleNr")->setText(sampleNr);
        // The notice is armed inside then, behind the login answer, and only for rows that expect
        // one.
        transmit(user, password, ok, [&] {
            if (!notice.isEmpty()) {
                expectNotice();
            }
        });
        // The whole list is compared, so an extra notice also fails.
        QCOMPARE(m_notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        QVERIFY(received().empty());
        // No transfer file is written when the transmit ends this early.
        QVERIFY(!QFile::exists(QString::fromLatin1(m_folder->path("varlodata.dat"))));
        QVERIFY(log().isEmpty());
        if (fieldsKept) {
            // The next login dialog shows what was typed, the focus in the password field.
            QString shownUser;
            QWidget* focus = nullptr;
            // Armed and clicked directly rather than through transmit, since only the login dialog
            // is expected and it is cancelled.
            ModalAnswerer::arm<LoginDialog>([&](LoginDialog* dlg) {
                shownUser = child<QLineEdit>(dlg, "edUser")->text();
                // The dialog places the focus when its activation arrives, which may come a little later.
                (void)QTest::qWaitFor([dlg] { return dlg->isAncestorOf(QApplication::focusWidget()); }, 2000);
                focus = QApplication::focusWidget();
                dlg->reject();
            });
            QTest::mouseClick(transmitButton(), Qt::LeftButton);
            QCOMPARE(shownUser, user);
            // Compared as widget pointers, so the focus must be in this dialog's own password
            // edit.
            QCOMPARE(focus, static_cast<QWidget*>(child<QLineEdit>(loginDialog(), "Password")));
        }
    }

    void refusedValueOrNothingMappedUploadsNothing() {
        // A report with no %OXYGEN line, where TOLUENE has a weight of 100000.
        start("LIMSID,123456\r\nCOMPONENTS\r\nNAME,WEIGHT,VOLUME\r\nBENZENE,1,2\r\nTOLUENE,100000,1\r\n");
        m_program->state().fieldMap = MappingList();
        m_program->state().fieldMap.set("BENZENE", "BZ");
        m_program->state().fieldMap.set("TOLUENE", "TO");
        m_program->state().fieldMap2 = MappingList();
        transmit("op", "secret");
        // Values are scaled by ten thousand: TOLUENE's weight of 100000 is logged as 1000000000
        // and refused, while BENZENE's 1 and 2 appear as 000010000 and 000020000.
        QCOMPARE(log(), QStringList{"Illegal weight 1000000000"});
        // The refused row drops both of TOLUENE's records, not only its weight.
        QCOMPARE(m_folder->read("varlodata.dat"),
                 std::string("12345612955WBZ  +000010000  op\r\n12345612955LBZ  +000020000  op\r\n"));

        // With both maps empty, the program stops with a notice before any upload.
        m_program->state().fieldMap = MappingList();
        m_program->state().fieldMap2 = MappingList();
        transmit("op", "secret", true, [this] { expectNotice(); });
        QCOMPARE(m_notices, QStringList{"Click field table to indicate the fields to be transmitted"});
        // The transfer file is still rewritten, now empty.
        QCOMPARE(m_folder->read("varlodata.dat"), std::string());
        QVERIFY(received().empty());
        // The log keeps the line from the first transmit and gains nothing.
        QCOMPARE(log(), QStringList{"Illegal weight 1000000000"});
    }

    // An empty copyTo, so no archive copy is attempted.
    void mappedButAbsentValuesStillUploadAnEmptyFile() {
        // A total row gives one value; -999999 is the absent-value mark itself, so both are absent.
        start("LIMSID,123456\r\nCOMPONENTS\r\nNAME,WEIGHT,VOLUME\r\nTOTAL AROMATICS,-999999,\"WT%\"\r\n", "");
        m_program->state().fieldMap = MappingList();
        m_program->state().fieldMap.set("TOTAL AROMATICS", "AR");
        m_program->state().fieldMap2 = MappingList();
        transmit("op", "secret");
        // Only "Transfer OK", because an empty copyto adds no copy line.
        QCOMPARE(log(), QStringList{"Transfer OK"});
        QVERIFY(m_server->hasStored("VAA5559A.DAT"));
        // The mapping yields no records, yet an empty file is still stored.
        QCOMPARE(m_server->readStored("VAA5559A.DAT"), std::string());
    }

    // FTP failures reach the error box after the client was disconnected and the button enabled again.
    void ftpFailuresAreShownAndTheNextTransmitConnectsAnew() {
        // vsftpd refuses this password, so the FTP login fails after the transfer file has been
        // written.
        start(Report, "archive", "wrong@password");
        QString text;
        transmit("op", "secret", true, [&] { ModalAnswerer::acceptMessageBox(&text); });
        // The server's own reply text reaches the box, CRLF included.
        QCOMPARE(text, QStringLiteral("Login incorrect.\r\n"));
        QVERIFY(log().isEmpty());
        QCOMPARE(m_folder->read("varlodata.dat"), std::string(Records));

        // Changed through the program state between transmits; the configuration file stays as it
        // was written.
        m_program->state().ftp.password = "varlo@lab";
        // A remote name inside a folder the server lacks makes the store fail.
        m_program->state().ftp.remoteFileName = "no/such/folder.dat";
        transmit("op", "secret", true, [&] { ModalAnswerer::acceptMessageBox(&text); });
        QVERIFY2(text.startsWith(QStringLiteral("Could not create file")), qPrintable(text));
        // Checked here as well as in cleanup, since two more transmits follow on the same program.
        QVERIFY(!mainWindow()->ftpClient().isConnected());

        m_program->state().ftp.remoteFileName = "VAA5559A.DAT";
        transmit("op", "secret");
        QCOMPARE(m_server->readStored("VAA5559A.DAT"), std::string(Records));
        QCOMPARE(log().first(), QStringLiteral("Transfer OK"));

        // Remembers the port and then starts another daemon, so that m_server stays valid for
        // cleanup while nothing answers on the old port.
        int port = m_server->port();
        m_server.reset(); // nothing listens there any more
        m_server = std::make_unique<VsftpdDaemon>();
        m_program->state().ftp.port = port;
        // The connection is refused before any FTP reply arrives.
        transmit("op", "secret", true, [&] { ModalAnswerer::acceptMessageBox(&text); });
        QCOMPARE(text, QStringLiteral("Socket Error # 10061\r\nConnection refused."));
        m_program->state().ftp.port = m_server->port();
    }

    // A server that breaks off in the middle of its final reply, after the data went out: the error box, nothing
    // logged, the client disconnected and the button enabled again (cleanup checks the last two).
    void aServerThatBreaksOffMidReplyIsShownAndTheButtonComesBack() {
        start();
        ScriptedFtpServer server;
        // The greeting, then one answer each for USER, PASS, TYPE and SYST.
        server.reply("220 ready").answer("331 pw").answer("230 in").answer("200 A").answer("215 UNIX");
        // The answers to PORT and STOR; the upload is taken in full, then only part of the final
        // reply is sent before the control connection closes.
        server.answer("200 ok").answer("150 go").receiveData().send("22").closeControl();
        server.start();
        m_program->state().ftp.port = server.port();
        QString text;
        transmit("op", "secret", true, [&] { ModalAnswerer::acceptMessageBox(&text); });
        QCOMPARE(text, QStringLiteral("Connection Closed Gracefully."));
        QVERIFY(log().isEmpty());
        QCOMPARE(server.finish(), std::string());
        // All of Records arrived before the break.
        QCOMPARE(server.data(), std::string(Records));
        m_program->state().ftp.port = m_server->port();
    }

    // A copy that fails after the upload: its line follows "Transfer OK" and names the file by its full path, as
    // a relative report path or copyto resolves against the working folder; the button is enabled again.
    void aFailedArchiveCopyIsLoggedAfterTransferOk() {
        start();
        const QString workingFolder = QDir::currentPath();
        // A relative copyto resolves against the working folder, not the temporary folder, and
        // this folder does not exist there.
        m_program->state().ftp.copyToDir = "no-such-archive";
        transmit("op", "secret");
        QCOMPARE(log(), (QStringList{"Transfer OK", "Cannot create file \"" + workingFolder +
                                                        "/no-such-archive/123456.csv\". No such file or directory"}));
        // The button comes back even though the copy failed.
        QVERIFY(transmitButton()->isEnabled());

        m_program->state().ftp.copyToDir = m_folder->path("archive");
        // A relative report path to a file that does not exist makes the copy fail at its source.
        m_program->state().currentSample->reportFileName = "./no-such-report.csv";
        transmit("op", "secret");
        // mid(2) skips the two lines left by the first transmit.
        QCOMPARE(log().mid(2), (QStringList{"Transfer OK", "Cannot open file \"" + workingFolder +
                                                               "/no-such-report.csv\". No such file or directory"}));
        QVERIFY(transmitButton()->isEnabled());
        // Neither failed copy left a file in the archive.
        QVERIFY(QDir(QString::fromStdString(m_folder->path("archive"))).isEmpty());
        // The upload itself still succeeded.
        QCOMPARE(m_server->readStored("VAA5559A.DAT"), std::string(Records));
    }

    void anUnwritableTransferFileIsReportedAndNothingIsSent() {
        start();
        // A directory under the transfer file's name makes writing that file fail.
        mkdir(m_folder->path("varlodata.dat").c_str(), 0755);
        QString text;
        transmit("op", "secret", true, [&] { ModalAnswerer::acceptMessageBox(&text); });
        // The error box names the full path of the transfer file.
        QVERIFY2(text.contains(QString::fromLatin1(m_folder->path("varlodata.dat"))), qPrintable(text));
        QVERIFY(received().empty());
        QVERIFY(log().isEmpty());
    }

    void aSampleNumberThatIsNoFileNameGetsNoArchiveCopy() {
        start();
        // A sample number made of path separators.
        child<QLineEdit>(mainWindow(), "edSampleNr")->setText("../../");
        transmit("op", "secret");
        QStringList lines = log();
        // The upload succeeds and the copy is refused, and the second log line names the sample
        // number.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Transfer OK"));
        QVERIFY2(lines[1].contains(QStringLiteral("../../")), qPrintable(lines[1]));
        // No file lands in the archive, nor one level above the folder.
        QVERIFY(QDir(QString::fromLatin1(m_folder->path("archive"))).isEmpty());
        QVERIFY(!QFile::exists(QString::fromLatin1(m_folder->path("../.csv"))));
        // The sample number still starts the uploaded records, as it was typed.
        QVERIFY(m_server->readStored("VAA5559A.DAT").rfind("../../12955", 0) == 0);
    }
};

QTEST_MAIN(TransmitTest)
#include "TransmitTest.moc"
