// The journal, the mapping overview and the connection test in the started program, driven as an operator would.
#include "journal/JournalFile.h"
#include "journal/JournalReader.h"
#include "mapping/MappingList.h"
#include "state/ProgramState.h"
#include "support/FtpDaemons.h"
#include "support/ProgramTestCase.h"
#include "support/ScriptedFtpServer.h"
#include "ui/FieldMappingDialog.h"
#include "ui/JournalWindow.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/MappingOverview.h"
#include "ui/MessageBoxes.h"
#include "ui/UserMaintenanceDialog.h"
#include "ui/ValueTableWidget.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

// Each test starts the program on the report written by start(). It then drives the main window,
// the mapping overview, the login dialog and user maintenance through armed modal answers, and
// reads back the journal file, the mapping files and the program state.
class ProgramJournalTest : public ProgramTestCase {
    Q_OBJECT

    static constexpr const char* Fields = "PROPANE\tPR\r\nNAME=XY\r\nXYLENE\tX1\r\nxylene\tX2\r\n";
    static constexpr const char* Fields2 = "CUMENE\tCU\r\n";

    // Starts the program on a report of PROPANE, XYLENE and CUMENE with the mapping files above.
    void start(const std::string& ftpLines = "host=127.0.0.1\r\n") {
        // The second argument gives the user lines. The administrator password "admin" is the one
        // the login answers use.
        m_folder->writeConfig(ftpLines, "admin=admin\r\nop=secret\r\n");
        m_folder->write("Fields.txt", Fields);
        m_folder->write("Fields2.txt", Fields2);
        const std::string report = m_folder->write("report.txt", "LIMSID,123456\r\n"
                                                                 "COMPONENTS\r\n"
                                                                 "NAME,GROUP,WEIGHT,VOLUME\r\n"
                                                                 "PROPANE,N-PAR.,1.5,2.5\r\n"
                                                                 "XYLENE,AROM.,3.0,4.0\r\n"
                                                                 "CUMENE,AROM.,1.0,2.0\r\n");
        // The program is kept in a member, so that tests can reach its state and main window after
        // start() returns.
        m_program = m_folder->start({report});
        QVERIFY(m_program);
        mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
    }

    // The journal is read back from the file named JournalFileBaseName in the temporary folder.
    std::vector<JournalLine> journal() const { return readJournal(m_folder->path(JournalFileBaseName)); }
    void clickCell(int row, int col) {
        // Rows here are 1-based, as rowOf and cellColor use them, so the model index takes row -
        // 1.
        QModelIndex index = table()->model()->index(row - 1, col);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->visualRect(index).center());
    }
    // Changes the first target name of the row's component in the field mapping dialog.
    void mapRow(const QString& name, const QString& target) {
        // The answer is armed before the click, because clicking the name cell opens the mapping
        // dialog modally and the click does not return until the dialog closes.
        ModalAnswerer::arm<FieldMappingDialog>([target](FieldMappingDialog* d) {
            auto* edit = child<QLineEdit>(d, "VarloName");
            edit->clear();
            QTest::keyClicks(edit, target);
            QTest::mouseClick(child<QPushButton>(d, "OKBtn"), Qt::LeftButton);
        });
        // Column 1 is the cell that opens the field mapping dialog for that row's component.
        clickCell(rowOf(name), 1);
        QTRY_VERIFY(ModalAnswerer::idle());
    }
    static void answerLogin(const QString& password) {
        // Only the password is filled in before the dialog is accepted.
        ModalAnswerer::arm<LoginDialog>([password](LoginDialog* d) {
            child<QLineEdit>(d, "Password")->setText(password);
            d->accept();
        });
    }
    static void clickLater(QAbstractButton* button) {
        // The button opens a modal dialog of its own, so the click is deferred until the current
        // answer's callback has returned.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }
    static void selectRow(QTableWidget* table, int row) {
        // The click goes on column 2 of the row to select that table row.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 2)).center());
    }
    static int rowOfLine(const MappingOverview* overview, int list, size_t line) {
        const auto& rows = overview->shownRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].list == list && rows[i].index + 1 == line) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private slots:
    void startsRefusalsAndMappingChangesAreJournaled() {
        ModalAnswerer::acceptMessageBox();
        QVERIFY(!m_folder->start({}));
        start();
        mapRow(QStringLiteral("PROPANE"), QStringLiteral("PRX"));

        const auto lines = journal();
        // Three lines: the refusal, the start with sample 123456, and the one mapping change.
        QCOMPARE(lines.size(), size_t(3));
        // verifyJournalChain returns no problems for a chain that is intact.
        QVERIFY(verifyJournalChain(lines).empty());
        QCOMPARE(lines[0].kind(), std::string("startRefused"));
        QCOMPARE(lines[0].field("message"), std::string("Program must be started with a filename as argument"));
        QCOMPARE(lines[1].kind(), std::string("start"));
        QCOMPARE(lines[1].field("report"), m_folder->path("report.txt"));
        QCOMPARE(lines[1].sampleNumber(), std::string("123456"));
        QCOMPARE(lines[2].kind(), std::string("mappingChange"));
        QVERIFY(lines[2].entry->find("user")->isNull()); // the dialog asks for no login
        QCOMPARE(lines[2].field("list"), std::string("Fields.txt"));
        QCOMPARE(lines[2].field("component"), std::string("PROPANE"));
        QCOMPARE(lines[2].field("oldTarget"), std::string("PR"));
        QCOMPARE(lines[2].field("newTarget"), std::string("PRX"));
        QVERIFY(lines[2].entry->find("saved")->booleanValue());
        // Journaling this run wrote nothing into the main window's log.
        QVERIFY(log().isEmpty());
    }

    // A journal that cannot be written: one log line, the status in the journal window, and nothing else changes.
    void aJournalThatCannotBeWrittenChangesNothingElse() {
        // A directory at the journal's path makes every journal write fail with "Is a directory".
        std::filesystem::create_directory(m_folder->path(JournalFileBaseName));
        start();
        mapRow(QStringLiteral("PROPANE"), QStringLiteral("PRX"));
        mapRow(QStringLiteral("CUMENE"), QStringLiteral("CU2"));
        // Both changes are still saved, and the CUMENE change lands at the end of Fields.txt,
        // although journaling failed.
        QCOMPARE(m_folder->read("Fields.txt"), std::string("PROPANE\tPRX\r\nNAME=XY\r\nXYLENE\tX1\r\nxylene\tX2\r\n"
                                                           "CUMENE\tCU2\r\n"));
        // The CUMENE row keeps the aqua mark despite the failed journal writes.
        QCOMPARE(table()->cellColor(0, rowOf(QStringLiteral("CUMENE"))), QColor(ValueTableWidget::Aqua));
        const QString line = QString::fromStdString("Could not write to the journal " +
                                                    m_folder->path(JournalFileBaseName) + ": Is a directory");
        // The failure produces exactly one log line, not one per failed event.
        QCOMPARE(log(), QStringList{line});

        QString status;
        ModalAnswerer::arm<JournalWindow>([&status](JournalWindow* w) {
            status = child<QLabel>(w, "journalStatus")->text();
            w->reject();
        });
        QTest::keyClick(mainWindow(), Qt::Key_J, Qt::ControlModifier);
        QTRY_VERIFY(ModalAnswerer::idle());
        // The three events are the start and the two mapping changes.
        QVERIFY2(status.contains(QStringLiteral("3 event(s) of this run could not be written to the journal: Is a "
                                                "directory.")),
                 qPrintable(status));
    }

    void buttonsAndShortcutsOpenTheWindows() {
        start();
        auto* journalButton = child<QPushButton>(mainWindow(), "BtnJournal");
        auto* mappingsButton = child<QPushButton>(mainWindow(), "BtnMappings");
        QCOMPARE(journalButton->text(), QStringLiteral("&Journal"));
        // Whole geometries are compared, so a moved or resized button fails as well as a renamed
        // one.
        QCOMPARE(journalButton->geometry(), QRect(592, 8, 65, 25));
        QCOMPARE(mappingsButton->text(), QStringLiteral("&Mappings"));
        QCOMPARE(mappingsButton->geometry(), QRect(664, 8, 73, 25));

        struct Case {
            Qt::Key key;
            Qt::KeyboardModifier modifier;
            const char* window;
        };
        // Each window has to open through both the Ctrl and the Alt form of its key.
        const Case cases[] = {{Qt::Key_J, Qt::ControlModifier, "JournalWindow"},
                              {Qt::Key_J, Qt::AltModifier, "JournalWindow"},
                              {Qt::Key_M, Qt::ControlModifier, "MappingOverview"},
                              {Qt::Key_M, Qt::AltModifier, "MappingOverview"}};
        for (const Case& c : cases) {
            QString opened;
            // A general QDialog answer records which window opened, by its object name, then
            // closes it.
            ModalAnswerer::arm<QDialog>([&opened](QDialog* d) {
                opened = d->objectName();
                d->reject();
            });
            QTest::keyClick(mainWindow(), c.key, c.modifier);
            QTRY_VERIFY(ModalAnswerer::idle());
            QCOMPARE(opened, QString::fromLatin1(c.window));
        }
    }

    // Changes in the overview: after one administrator login per showing, line by line, files kept as they are.
    void theOverviewChangesLinesAfterTheAdministratorLogin() {
        start();
        std::vector<MappingOverviewRow> before;
        QString wrongLogin;
        // A wrong password changes nothing.
        ModalAnswerer::arm<MappingOverview>([&](MappingOverview* o) {
            before = o->shownRows();
            auto* t = child<QTableWidget>(o, "mappingTable");
            selectRow(t, rowOfLine(o, 0, 4));
            clickLater(child<QPushButton>(o, "btnDeleteMapping"));
        });
        answerLogin(QStringLiteral("wrong"));
        ModalAnswerer::acceptMessageBox(&wrongLogin);
        ModalAnswerer::arm<MappingOverview>([](MappingOverview* o) { o->reject(); });
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(wrongLogin, QStringLiteral("Incorrect login."));
        // After the refused login Fields.txt is byte for byte the same as before.
        QCOMPARE(m_folder->read("Fields.txt"), std::string(Fields));
        QCOMPARE(before.size(), size_t(5));
        QVERIFY(before[3].present && !before[3].inEffect); // the second XYLENE line

        // Delete the second XYLENE line, then (no second login) change CUMENE in Fields2.txt and search.
        std::vector<MappingOverviewRow> searched;
        ModalAnswerer::arm<MappingOverview>([](MappingOverview* o) {
            selectRow(child<QTableWidget>(o, "mappingTable"), rowOfLine(o, 0, 4));
            clickLater(child<QPushButton>(o, "btnDeleteMapping"));
        });
        answerLogin(QStringLiteral("admin"));
        ModalAnswerer::arm<MappingOverview>([](MappingOverview* o) {
            selectRow(child<QTableWidget>(o, "mappingTable"), rowOfLine(o, 1, 1));
            clickLater(child<QPushButton>(o, "btnChangeMapping"));
        });
        ModalAnswerer::arm<QDialog>(
            [](QDialog* d) {
                auto* edit = child<QLineEdit>(d, "edMappingTarget");
                edit->clear();
                QTest::keyClicks(edit, QStringLiteral("CUMEX")); // four characters can be typed
                d->accept();
            },
            QStringLiteral("MappingTargetDialog"));
        ModalAnswerer::arm<MappingOverview>([&searched](MappingOverview* o) {
            // The search keeps only rows that match "xyl". After the delete, that leaves the
            // single XYLENE line.
            QTest::keyClicks(child<QLineEdit>(o, "edMappingSearch"), QStringLiteral("xyl"));
            searched = o->shownRows();
            o->reject();
        });
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(ModalAnswerer::idle());

        QCOMPARE(m_folder->read("Fields.txt"), std::string("PROPANE\tPR\r\nNAME=XY\r\nXYLENE\tX1\r\n"));
        QCOMPARE(m_folder->read("Fields2.txt"), std::string("CUMENE\tCUME\r\n"));
        QCOMPARE(searched.size(), size_t(1));
        QCOMPARE(searched[0].component, std::string("XYLENE"));
        // The change also reaches the running program's second mapping list, not only the file.
        QCOMPARE(m_program->state().fieldMap2.value("CUMENE"), std::string("CUME"));

        const auto lines = journal();
        QCOMPARE(lines.size(), size_t(3));
        QVERIFY(verifyJournalChain(lines).empty());
        QCOMPARE(lines[1].field("via"), std::string("overview"));
        QCOMPARE(lines[1].field("user"), std::string("admin"));
        QCOMPARE(lines[1].field("component"), std::string("xylene"));
        QCOMPARE(lines[1].field("oldTarget"), std::string("X2"));
        // A deletion is recorded with a null new target, together with the file line it removed.
        QVERIFY(lines[1].entry->find("newTarget")->isNull());
        QCOMPARE(lines[1].entry->find("fileLine")->text(), std::string("4"));
        QCOMPARE(lines[2].field("list"), std::string("Fields2.txt"));
        QCOMPARE(lines[2].field("newTarget"), std::string("CUME"));
    }

    // The value table's marks follow a line deleted in the overview.
    void theValueTableMarksFollowTheOverview() {
        start();
        const int propane = rowOf(QStringLiteral("PROPANE"));
        // PROPANE starts with the aqua mark because Fields.txt maps it.
        QCOMPARE(table()->cellColor(0, propane), QColor(ValueTableWidget::Aqua));
        ModalAnswerer::arm<MappingOverview>([](MappingOverview* o) {
            selectRow(child<QTableWidget>(o, "mappingTable"), rowOfLine(o, 0, 1));
            clickLater(child<QPushButton>(o, "btnDeleteMapping"));
        });
        answerLogin(QStringLiteral("admin"));
        ModalAnswerer::arm<MappingOverview>([](MappingOverview* o) { o->reject(); });
        QTest::keyClick(mainWindow(), Qt::Key_M, Qt::ControlModifier);
        QTRY_VERIFY(ModalAnswerer::idle());
        // After the line is deleted, PROPANE's cell shows the table's window colour, while XYLENE
        // keeps its mark.
        QCOMPARE(table()->cellColor(0, propane), table()->windowColor());
        QCOMPARE(table()->cellColor(0, rowOf(QStringLiteral("XYLENE"))), QColor(ValueTableWidget::Aqua));
    }

    // Test connection in user maintenance: the real daemon's login, and the scripted server's refusal in the
    // words of Transmit's error box.
    void testConnectionShowsTheServersReplies() {
        VsftpdDaemon daemon;
        // The daemon's user name and password go into the configuration, so the connection test
        // logs in with real credentials.
        start("host=127.0.0.1\r\nusername=" + daemon.user() + "\r\npassword=" + daemon.password() + "\r\n");
        // The port is set in the program's state after start, and the later test against the
        // scripted server changes it the same way.
        m_program->state().ftp.port = daemon.port();

        struct Shown {
            QString text;
            QString details;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
        };
        // The answers are armed in the order the windows appear: login, user maintenance with the
        // deferred test click, the connection test box captured by its object name, and finally
        // user maintenance again to close it.
        const auto runTest = [this](Shown* shown) {
            answerLogin(QStringLiteral("admin"));
            ModalAnswerer::arm<UserMaintenanceDialog>(
                [](UserMaintenanceDialog* d) { clickLater(child<QPushButton>(d, "btnTestConnection")); });
            ModalAnswerer::arm<QMessageBox>(
                [shown](QMessageBox* box) {
                    *shown = {box->text(), box->informativeText(), box->icon()};
                    box->accept();
                },
                QStringLiteral("ConnectionTestBox"));
            ModalAnswerer::arm<UserMaintenanceDialog>([](UserMaintenanceDialog* d) { d->reject(); });
            QTest::mouseClick(child<QPushButton>(mainWindow(), "btnMaintenance"), Qt::LeftButton);
            QTRY_VERIFY(ModalAnswerer::idle());
        };

        Shown passed;
        runTest(&passed);
        QCOMPARE(passed.icon, QMessageBox::NoIcon);
        QVERIFY(passed.text.startsWith(QStringLiteral("Connection test passed")));
        // The details show the FTP exchange with the password written as ****. The next check
        // confirms that the real password is absent.
        QVERIFY2(passed.details.contains(QStringLiteral("> PASS ****\n< 230")), qPrintable(passed.details));
        QVERIFY(!passed.details.contains(QString::fromStdString(daemon.password())));
        QVERIFY(daemon.waitUntilIdle());
        QVERIFY(daemon.storedNames().empty());
        // A passed test stores no file on the server and leaves the client disconnected.
        QVERIFY(!mainWindow()->ftpClient().isConnected());

        ScriptedFtpServer server;
        // The script accepts the user name and then answers the password with 530, before waiting
        // for the client to close.
        server.reply("220 ready").answer("331 Password required.").answer("530 Login incorrect.").awaitClientClose();
        server.start();
        m_program->state().ftp.port = server.port();
        Shown refused;
        runTest(&refused);
        // finish returns an empty string when the client followed the script.
        QCOMPARE(server.finish(), std::string());
        QCOMPARE(refused.icon, QMessageBox::Critical);
        // The refusal box uses the same text that Transmit's error box would show for the server's
        // reply.
        QCOMPARE(refused.text, QString::fromLatin1(errorBoxText("Login incorrect.\r\n").bytes()));
        QVERIFY(refused.details.endsWith(QStringLiteral("> PASS ****\n< 530 Login incorrect.")));

        const auto lines = journal();
        // The most recent journal entry records the failed test, its outcome and the logged-in
        // user.
        QCOMPARE(lines.back().kind(), std::string("connectionTest"));
        QCOMPARE(lines.back().field("outcome"), std::string("ftpError"));
        QCOMPARE(lines.back().field("user"), std::string("admin"));
    }
};

QTEST_MAIN(ProgramJournalTest)
#include "ProgramJournalTest.moc"
