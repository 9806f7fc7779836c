/*
 * Starts the program as a whole and checks its main window: refusals at start-up, defaults for a
 * missing or endless report, the order and view of start-up log lines, dialogs and the log font
 * that wait for the first drawing, captions and geometry, the application font, the error and
 * notice boxes, focus after notices and activation, resizing, and nested suspension of table
 * redraws. Most tests start through m_folder with a configuration holding a host; some ask for the
 * end of start-up to wait for the first paint.
 */
#include "ui/MainWindow.h"
#include "base/Error.h"
#include "base/Paths.h"
#include "support/ProgramTestCase.h"
#include "ui/DesignFonts.h"
#include "ui/MessageBoxes.h"
#include "ui/ValueTableWidget.h"

#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

class MainWindowTest : public ProgramTestCase {
    Q_OBJECT

private:
    // The report path does not exist, so the table takes its empty default rows.
    std::unique_ptr<Program> startWithConfig() {
        m_folder->writeConfig("host=127.0.0.1\r\n");
        return m_folder->start({m_folder->path("missing-report.txt")});
    }
    // A trailing '\n' gives an empty last element, which the tests below expect.
    static QStringList Lines(QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

private slots:
    // The program's own start writes its journal entry and builds the dialogs once its window has been drawn; a
    // command that comes earlier builds the dialogs then, and they are never built twice.
    void dialogsCanWaitForTheFirstDrawing() {
        // Direct children only, so dialogs that belong to other widgets are not counted.
        auto dialogNames = [](const MainWindow* form) {
            QStringList names;
            for (const QDialog* d : form->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
                names << d->objectName();
            }
            return names;
        };
        m_folder->writeConfig("host=127.0.0.1\r\n");
        const std::vector<std::string> args{m_folder->path("missing-report.txt")};
        // The names are copied before the temporary program is destroyed at the end of this
        // statement.
        const QStringList atStart = dialogNames(&m_folder->start(args)->mainWindow());
        QCOMPARE(atStart.mid(0, 4), (QStringList{"TOKRightDlg", "TPasswordDlg", "TChangePwdDlg", "TUserMaintenance"}));

        // Counts the lines of the journal by its '\n' characters; 0 while the file does not exist.
        auto journalLines = [this] {
            return QFile::exists(QString::fromLatin1(m_folder->path("VarloXfer.journal")))
                       ? QString::fromLatin1(m_folder->read("VarloXfer.journal")).count(QLatin1Char('\n'))
                       : 0;
        };
        const int startEntries = journalLines();
        QCOMPARE(startEntries, 1);

        auto program = m_folder->start(args, Program::Finish::AfterFirstPaint);
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        // With the end of start-up waiting for the first paint, no dialog exists yet.
        QCOMPARE(dialogNames(form), QStringList());
        QCOMPARE(journalLines(), startEntries); // the start entry waits for the window too
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // QTRY because the dialogs are built after the window is drawn, not during show().
        QTRY_COMPARE(dialogNames(form), atStart);
        QCOMPARE(journalLines(), startEntries + 1);

        auto early = m_folder->start(args, Program::Finish::AfterFirstPaint);
        QVERIFY(early);
        // The maintenance button asks for a password first; rejecting that dialog ends the click,
        // and the dialogs have been built for it.
        ModalAnswerer::arm<QDialog>([](QDialog* d) { d->reject(); }, QStringLiteral("TPasswordDlg"));
        child<QPushButton>(&early->mainWindow(), "btnMaintenance")->click();
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(dialogNames(&early->mainWindow()), atStart);
        early->mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&early->mainWindow()));
        // Gives the delayed building a chance to run; the list being unchanged shows that nothing
        // was built a second time.
        QTest::qWait(50);
        QCOMPARE(dialogNames(&early->mainWindow()), atStart);
    }

    // The log pane may go without its font until the window has been drawn, but never shows a line, or takes the
    // focus, in another font.
    void logPaneHasItsFontForItsFirstLineAndAfterTheFirstDrawing() {
        m_folder->writeConfig("host=127.0.0.1\r\n");
        const std::string report = m_folder->write("report.txt", "LIMSID,123456\r\nCOMPONENTS\r\n"
                                                                 "NAME,GROUP,WEIGHT,VOLUME\r\nBENZENE,AROM.,1.5,2\r\n");
        // The font the pane should have, taken from the design fonts at 8 points.
        const QString logFamily = QFontInfo(DesignFonts::font(DesignFonts::fixed(), 8)).family();
        auto logFont = [](MainWindow* form) { return QFontInfo(child<QPlainTextEdit>(form, "Memo1")->font()); };

        // A line before the window is drawn (the reader's, about a bad weight) comes in the pane's font.
        const std::string badReport = m_folder->write("bad.txt", "LIMSID,123456\r\nCOMPONENTS\r\n"
                                                                 "NAME,GROUP,WEIGHT,VOLUME\r\nBENZENE,AROM.,1x5,2\r\n");
        auto withLine = m_folder->start({badReport}, Program::Finish::AfterFirstPaint);
        QVERIFY(withLine);
        QVERIFY(!child<QPlainTextEdit>(&withLine->mainWindow(), "Memo1")->toPlainText().isEmpty());
        QCOMPARE(logFont(&withLine->mainWindow()).family(), logFamily);
        // Compares the pixel size too, since the family alone would not catch a pane with the
        // family at another size.
        QCOMPARE(logFont(&withLine->mainWindow()).pixelSize(),
                 QFontInfo(DesignFonts::font(DesignFonts::fixed(), 8)).pixelSize());

        // Without a line, the font is there once the window has been drawn, and for a line added afterwards.
        auto program = m_folder->start({report}, Program::Finish::AfterFirstPaint);
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // QTRY, because the font arrives once the window has been drawn.
        QTRY_COMPARE(logFont(form).family(), logFamily);
        form->appendLog("a line");
        QCOMPARE(logFont(form).family(), logFamily);

        // A pane that takes the focus before the end of start-up takes its font with it.
        auto focused = m_folder->start({report}, Program::Finish::AfterFirstPaint);
        QVERIFY(focused);
        auto* memo = child<QPlainTextEdit>(&focused->mainWindow(), "Memo1");
        // The event is sent directly, without showing the window, to give the pane the focus
        // during start-up.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(memo, &focusIn);
        QCOMPARE(logFont(&focused->mainWindow()).family(), logFamily);
    }

    void startupRefusesWithoutOneArgumentOrConfiguration() {
        struct Case {
            const char* what;
            bool writeConfig;
            std::string ftp;
            std::vector<std::string> args;
            std::string message;
        };
        const std::string configPath = m_folder->path("VarloXfer.ini");
        // An [ftp] section without a host counts as no configuration: both give the same message.
        const Case cases[] = {
            {"no argument", true, "host=x\r\n", {}, "Program must be started with a filename as argument"},
            {"two arguments", true, "host=x\r\n", {"a", "b"}, "Program must be started with a filename as argument"},
            {"no configuration", false, "", {"a"}, "Could not open " + configPath},
            {"empty [ftp]", true, "", {"a"}, "Could not open " + configPath},
        };
        for (const Case& c : cases) {
            // Removed on each pass so that a case without a configuration really has none.
            QFile::remove(QString::fromLatin1(configPath));
            if (c.writeConfig) {
                m_folder->write("VarloXfer.ini", "[ftp]\r\n" + c.ftp);
            }
            QString text;
            ModalAnswerer::acceptMessageBox(&text);
            auto program = m_folder->start(c.args);
            QVERIFY2(!program, c.what);
            QCOMPARE(text, QString::fromLatin1(c.message));
        }
        // The window was never shown, so nothing of its placement is saved.
        QVERIFY(!QFile::exists(QString::fromLatin1(m_folder->path("config/vurirazev.ini"))));
    }

    void logLinesFromStartUpAreInViewAtTheFirstShowing() {
        m_folder->writeConfig("host=127.0.0.1\r\n");
        std::string report = "COMPONENTS\r\nNAME,WEIGHT,VOLUME\r\n";
        // Forty rows whose weight "x" is bad: each logs a line, more than the pane can show, so
        // the scroll bar gets a range.
        for (int i = 0; i < 40; ++i) {
            report += "ROW" + std::to_string(i) + ",x,1\r\n";
        }
        auto program = m_folder->start({m_folder->write("report.txt", report)});
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        auto* memo = child<QPlainTextEdit>(form, "Memo1");
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
        QScrollBar* bar = memo->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // At the first showing the pane has scrolled to its last line.
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY2(memo->toPlainText().endsWith(QStringLiteral("Bad weight[X] for component [ROW39]\n")),
                 qPrintable(memo->toPlainText().right(80)));
    }

    // The report is read aside while the controls are built; the log keeps the order of start-up all the same: a
    // mapping file's line (logged before the pane exists) first, then the reader's lines in their order.
    void startupLogLinesKeepTheirOrder() {
        m_folder->writeConfig("host=127.0.0.1\r\n");
        const std::string fields = m_folder->path("Fields.txt");
        // Fields.txt cannot be read; its line is logged before the pane exists and must still come
        // first.
        std::filesystem::create_symlink(fields, fields); // a link to itself cannot be read
        const std::string report = m_folder->write("report.txt", "COMPONENTS\r\nNAME,WEIGHT,VOLUME\r\n"
                                                                 "ROW1,x,1\r\nROW2,y,2\r\n");
        auto program = m_folder->start({report});
        QVERIFY(program);
        const QStringList lines = Lines(child<QPlainTextEdit>(&program->mainWindow(), "Memo1"));
        // Three lines and the empty element after the final '\n'.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(QString::fromLatin1("Could not read " + fields)), qPrintable(lines[0]));
        QCOMPARE(lines[1], QStringLiteral("Bad weight[X] for component [ROW1]")); // the reader upper-cases
        QCOMPARE(lines[2], QStringLiteral("Bad weight[Y] for component [ROW2]"));
        QCOMPARE(lines[3], QString());
    }

    void startupTakesDefaultsAndShowsTwentyRowsForAMissingReport() {
        // An upper-case section name, an empty copyto and two users, one of them with an empty
        // password.
        m_folder->write("VarloXfer.ini", "[FTP]\r\ncopyto=\r\n[Users]\r\nAdmin=pw\r\nbob=\r\n");
        auto program = m_folder->start({m_folder->path("no such report.txt")});
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QCOMPARE(program->state().ftp.copyToDir, std::string());
        // The remote file name takes its default when the configuration gives none.
        QCOMPARE(program->state().ftp.remoteFileName, std::string("VAA5559A.DAT"));
        // The user entries are kept as the lines stand, "=" and empty password included.
        QCOMPARE(program->state().userList, (std::vector<std::string>{"Admin=pw", "bob="}));
        auto* table = child<ValueTableWidget>(form, "ValueTable");
        QCOMPARE(table->gridRowCount(), 20);
        QCOMPARE(table->cell(0, 0), QStringLiteral("Component"));
        // Column 3 of the header row.
        QCOMPARE(table->cell(3, 0), QStringLiteral("Other"));
        QCOMPARE(child<QLineEdit>(form, "edSampleNr")->text(), QString());
        QVERIFY(child<QPlainTextEdit>(form, "Memo1")->toPlainText().isEmpty());
    }

    // A report path naming an endless device or a FIFO nobody writes to: the window comes up at once with the empty
    // table of a missing report and one log line that says why, instead of reading until memory runs out.
    void anEndlessReportShowsTheEmptyTableAndOneLogLine() {
        m_folder->writeConfig("host=127.0.0.1\r\n");
        const std::string fifo = m_folder->path("fifo");
        // A FIFO nobody opens for writing, next to a device that never ends.
        QCOMPARE(mkfifo(fifo.c_str(), 0644), 0);
        for (const std::string& path : {std::string("/dev/zero"), fifo}) {
            auto program = m_folder->start({path});
            QVERIFY(program);
            MainWindow* form = &program->mainWindow();
            auto* table = child<ValueTableWidget>(form, "ValueTable");
            QCOMPARE(table->gridRowCount(), 20);
            QCOMPARE(table->cell(0, 1), QString());
            QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(),
                     QString::fromLatin1("Could not read report " + path + ": not a regular file\n"));
            // A current sample is still set, as for a missing report.
            QVERIFY(program->state().currentSample);
        }
    }

    void controlsCarryTheirNamesAndCaptions() {
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QCOMPARE(form->windowTitle(), QStringLiteral("Varlo Data Transfer"));
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->findChild<QPushButton*>("BtnFtpSend")->text(), QStringLiteral("&Transmit"));
        QCOMPARE(form->findChild<QPushButton*>("btnChangePwd")->text(), QStringLiteral("Change &Password"));
        QCOMPARE(form->findChild<QPushButton*>("btnMaintenance")->text(), QStringLiteral("&User maintenance"));
        QCOMPARE(form->findChild<QGroupBox*>("GroupBox2")->title(), QStringLiteral("Sample values"));
        QCOMPARE(form->findChild<QLabel*>("Label1", Qt::FindDirectChildrenOnly)->text(), QStringLiteral("Sample #"));
        QVERIFY(form->findChild<QLineEdit*>("edSampleNr"));
        QVERIFY(form->findChild<ValueTableWidget*>("ValueTable"));
        QCOMPARE(form->size(), QSize(588, 575));
        // The pane fills the bottom of the window: 470 + 105 = 575, the window's height, and it is
        // 2 pixels narrower than the window.
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->geometry(), QRect(0, 470, 586, 105));
    }

    // The controls are made while the application font is the window's: afterwards it is what it was, and every
    // control has the window's font.
    void buildingTheWindowLeavesTheApplicationFont() {
        QFont applicationFont = QGuiApplication::font();
        // Three points more than the current application font, so it cannot equal the window's
        // font.
        applicationFont.setPointSizeF(applicationFont.pointSizeF() + 3); // unlike the window's in any case
        QGuiApplication::setFont(applicationFont);
        auto undo = qScopeGuard([previous = QGuiApplication::font()] { QGuiApplication::setFont(previous); });
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QCOMPARE(QGuiApplication::font(), applicationFont);
        QVERIFY(form->font() != applicationFont);
        for (const char* name : {"Label1", "edSampleNr", "BtnFtpSend", "GroupBox2", "Memo1"}) {
            const auto* control = form->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            // Compares the point sizes the fonts resolve to, so each control has the window's
            // font.
            QVERIFY2(QFontInfo(control->font()).pointSizeF() == QFontInfo(form->font()).pointSizeF(), name);
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(QGuiApplication::font(), applicationFont);
    }

    void appendLogAddsLinesAndKeepsTheNewestInView() {
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        auto* memo = child<QPlainTextEdit>(form, "Memo1");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->appendLog("first");
        // Each appended line ends with '\n', which gives the empty element at the end.
        QCOMPARE(Lines(memo), (QStringList{"first", ""}));
        form->appendLog("second");
        QCOMPARE(Lines(memo), (QStringList{"first", "second", ""}));

        for (int i = 0; i < 50; ++i) {
            form->appendLog("line " + std::to_string(i));
        }
        QScrollBar* bar = memo->verticalScrollBar();
        // Scrolled to the top, the next line still brings the view back to the bottom.
        bar->setValue(0);
        form->appendLog("latest");
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(memo->textCursor().atEnd());

        // Characters typed at the end of the last line stay on their line.
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, "typed");
        form->appendLog("after typing");
        QStringList lines = Lines(memo);
        // The typed text keeps its own line and the appended line follows it.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"typed", "after typing"}));
    }

    void errorsEscapingAHandlerAreShownInTheErrorBox() {
        const struct {
            std::string message;
            std::string shown;
        } cases[] = {{"Disk full", "Disk full."},
                     {"Done.", "Done."},
                     {"Stop!", "Stop!"},
                     {"(x)", "(x)"},
                     {"why?", "why?."},
                     {"code 7", "code 7."},
                     {"Login incorrect.\r\n", "Login incorrect.\r\n"},
                     {"", ""}};
        for (const auto& c : cases) {
            QCOMPARE(errorBoxText(c.message).bytes(), c.shown);
        }
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalAnswerer::acceptMessageBox(&text, &title, &icon);
        // The error ends the handler, not its caller: the program goes on after the box is closed.
        bool after = false;
        try {
            // runHandler() catches the error and shows it in the box, so the statement after it
            // runs.
            runHandler([] { throw Error("Socket Error # 10061\r\nConnection refused"); });
            after = true;
        } catch (...) {
        }
        QVERIFY2(after, "the error escaped runHandler");
        // The CR LF inside the message does not count; it ends in "refused", so a period is added.
        QCOMPARE(text, QStringLiteral("Socket Error # 10061\r\nConnection refused."));
        QCOMPARE(title, applicationTitle());
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void noticeCopiesItsTextOnCtrlC() {
        ModalAnswerer::arm<QMessageBox>([](QMessageBox* box) {
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            box->accept();
        });
        showNoticeBox("Length of sample # must be 6");
        // A rule of 27 dashes sets apart the title, the message and the button text in the copied
        // text.
        const QString rule(27, QLatin1Char('-'));
        QCOMPARE(QApplication::clipboard()->text(), rule + "\n" + applicationTitle() + "\n" + rule +
                                                        "\nLength of sample # must be 6\n" + rule + "\nOK   \n" + rule +
                                                        "\n");
    }

    void focusReturnsToTheLogPaneAfterANotice() {
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        child<QPushButton>(form, "BtnFtpSend")->setFocus();
        // The box stands in the middle of the screen, wherever the main window is.
        form->move(0, 0);
        QPoint centre;
        ModalAnswerer::arm<QMessageBox>([&centre](QMessageBox* box) {
            centre = box->frameGeometry().center();
            box->accept();
        });
        form->showNotice("hello");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(child<QPlainTextEdit>(form, "Memo1")));
        // The box's centre may lie up to 2 pixels from the screen's centre.
        QVERIFY2((centre - form->screen()->geometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    // Coming back from another program is no activation from another of the program's windows: the focus
    // stays where the operator left it.
    void returningFromAnotherProgramKeepsTheFocus() {
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QWidget* memo = child<QPlainTextEdit>(form, "Memo1");
        QWidget* sampleNumber = child<QLineEdit>(form, "edSampleNr");
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(QApplication::focusWidget(), memo);
        sampleNumber->setFocus();
        // Deactivating and reactivating the window stands for leaving the program and coming back.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(form);
        QCOMPARE(QApplication::focusWidget(), sampleNumber);
        // A window of the program in between still counts.
        ModalAnswerer::acceptMessageBox();
        form->showNotice("hello");
        QTRY_COMPARE(QApplication::focusWidget(), memo);
    }

    void resizingStretchesTheTableAndKeepsTheLogPaneAtTheBottom() {
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        auto* table = child<ValueTableWidget>(form, "ValueTable");
        auto* group = child<QGroupBox>(form, "GroupBox2");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        int column0 = table->columnWidth(0);
        QRect frame = group->geometry();
        // 200 pixels wider and 100 higher than the design size.
        form->resize(788, 675);
        QTRY_COMPARE(group->geometry(), QRect(frame.x(), frame.y(), frame.width() + 200, frame.height() + 100));
        // The pane stays 105 high at the bottom: 675 - 105 = 570.
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->geometry(), QRect(0, 675 - 105, 786, 105));
        // Column 0 takes all the extra width; column 1 stays 89 and the button keeps its place and
        // size.
        QTRY_COMPARE(table->columnWidth(0), column0 + 200);
        QCOMPARE(table->columnWidth(1), 89);
        QCOMPARE(child<QPushButton>(form, "BtnFtpSend")->geometry(), QRect(224, 8, 73, 25));
    }

    void redrawSuspensionNests() {
        auto program = startWithConfig();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        auto* t = child<ValueTableWidget>(form, "ValueTable");
        int before = t->redrawCount();
        // Nested calls: updates come back only after the outer endUpdate(), with one redraw for
        // the whole block.
        t->beginUpdate();
        t->beginUpdate();
        t->setCell(0, 1, "X");
        t->endUpdate();
        QVERIFY(!t->updatesEnabled());
        t->endUpdate();
        QVERIFY(t->updatesEnabled());
        QCOMPARE(t->redrawCount(), before + 1);
        t->setCellColor(0, 1, ValueTableWidget::Aqua);
        // Aqua is 0, 255, 255; the cell next to it keeps the window colour.
        QCOMPARE(t->cellColor(0, 1), QColor(0, 255, 255));
        QCOMPARE(t->cellColor(1, 1), t->windowColor());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
