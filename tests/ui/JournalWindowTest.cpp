#include "ui/JournalWindow.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "support/UiTestSupport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>

class JournalWindowTest : public QObject {
    Q_OBJECT

private:
    // Four entries: two samples transmitted on two days, a user added, a mapping changed; times in UTC.
    static void writeSmallJournal(const std::string& path) {
        // The journal writes the times in UTC whatever the machine's zone; the zone is unset again
        // at the end.
        setenv("TZ", "UTC0", 1);
        tzset();
        JournalFile journal(path);
        // Sets the journal's clock to a fixed instant, days and hours after the base: at(1, 11) is
        // base + 86400 + 39600 = base + 126000 seconds.
        const auto at = [&](int day, int hour) {
            const auto when = std::chrono::system_clock::from_time_t(1772323200 + day * 86400 + hour * 3600);
            journal.setClock([when] { return when; });
        };
        TransmitFacts sent;
        sent.user = "bob";
        sent.sampleNumber = "123456";
        sent.reportPath = "/lab/r-123456.txt";
        sent.records = {"1234561295W=BUT+000012345 bob"};
        sent.remoteHost = "ftp.lab";
        sent.remoteFile = "VAA5559A.DAT";
        sent.outcome = TransmitOutcome::Transferred;
        at(0, 9);
        journal.record(transmitEvent(sent));
        at(0, 10);
        journal.record(userEvent(JournalKind::UserAdded, "admin", "carol"));
        // The same facts are sent again with another sample number, an FTP error outcome and the
        // server's message.
        sent.sampleNumber = "654321";
        sent.outcome = TransmitOutcome::FtpError;
        sent.message = "Login incorrect.\r\n";
        at(1, 11);
        journal.record(transmitEvent(sent));
        MappingChangeFacts change;
        change.list = "Fields.txt";
        change.via = "dialog";
        change.fileLine = 1;
        change.component = "BUTANE";
        change.newTarget = "BUT";
        change.saved = true;
        at(2, 8);
        journal.record(mappingChangeEvent(change));
        unsetenv("TZ");
        tzset();
    }

    // qFatal() stops the whole run, so callers never receive null.
    template <class T> static T* child(QWidget* window, const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no widget %s", name);
        }
        return widget;
    }

private slots:
    // Each test starts with no armed answers and must end with none left and no time-outs.
    void init() { ModalAnswerer::reset(); }
    void cleanup() {
        QVERIFY(ModalAnswerer::idle());
        QCOMPARE(ModalAnswerer::timeOuts(), 0);
    }

    void filtersNewestFirstShowsAnEntryAndExportsWhatIsShown() {
        TempDir dir;
        const std::string path = dir.file(JournalFileBaseName);
        writeSmallJournal(path);
        JournalWindow window(nullptr, path, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.shownLines(), (std::vector<size_t>{4, 3, 2, 1}));

        auto* sample = child<QLineEdit>(&window, "edJournalSample");
        auto* from = child<QLineEdit>(&window, "edJournalFrom");
        auto* to = child<QLineEdit>(&window, "edJournalTo");
        auto* kind = child<QComboBox>(&window, "cbJournalKind");
        auto* status = child<QLabel>(&window, "journalStatus");
        QTest::keyClicks(sample, QStringLiteral("654"));
        QCOMPARE(window.shownLines(), (std::vector<size_t>{3}));
        sample->clear();
        kind->setCurrentIndex(kind->findData(QStringLiteral("transmit")));
        QCOMPARE(window.shownLines(), (std::vector<size_t>{3, 1}));
        QTest::keyClicks(from, QStringLiteral("2026-03-02"));
        QCOMPARE(window.shownLines(), (std::vector<size_t>{3}));
        // Index 0 shows every kind, as the four lines earlier and the {4, 3} below show.
        kind->setCurrentIndex(0);
        QTest::keyClicks(to, QStringLiteral("2026-03-02"));
        QCOMPARE(window.shownLines(), (std::vector<size_t>{3}));
        to->clear();
        QCOMPARE(window.shownLines(), (std::vector<size_t>{4, 3}));
        // An impossible day gives a message, and the filter stays as it was rather than taking the
        // bad date.
        QTest::keyClicks(to, QStringLiteral("2026-02-30"));
        QVERIFY(status->text().contains(QStringLiteral("The To date is not a date written YYYY-MM-DD")));
        QCOMPARE(window.shownLines(), (std::vector<size_t>{4, 3}));
        to->clear();

        // The row of line 3 shows the entry in full.
        auto* table = child<QTableWidget>(&window, "journalTable");
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("3"));
        QCOMPARE(table->item(1, 4)->text(), QStringLiteral("654321"));
        // The outcome is shown with its message, line end included.
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("ftpError: Login incorrect.\r\n"));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 2)).center());
        const QString entry = child<QPlainTextEdit>(&window, "journalEntry")->toPlainText();
        QVERIFY(entry.contains(QStringLiteral("sampleNumber: 654321\n")));
        QVERIFY(entry.contains(QStringLiteral("records: 1\n    1234561295W=BUT+000012345 bob\n")));

        // Export through the file dialog, as an operator would.
        const QString csvPath = QString::fromStdString(dir.file("out.csv"));
        ModalAnswerer::arm<QFileDialog>([csvPath](QFileDialog* d) {
            d->selectFile(csvPath);
            static_cast<QDialog*>(d)->accept();
        });
        QTest::mouseClick(child<QPushButton>(&window, "btnExportJournal"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        const auto lines = readJournal(path);
        QCOMPARE(TempDir::readFile(dir.file("out.csv")), journalCsv({&lines[3], &lines[2]}));
        QVERIFY(status->text().contains(QStringLiteral("2 entries exported to")));
    }

    void verifySaysWhereTheChainBreaks() {
        TempDir dir;
        const std::string path = dir.file(JournalFileBaseName);
        writeSmallJournal(path);
        std::string bytes = TempDir::readFile(path);
        bytes.replace(bytes.find("carol"), 5, "mallo"); // line 2 edited
        dir.write(JournalFileBaseName, bytes);

        JournalWindow window(nullptr, path, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(child<QPushButton>(&window, "btnVerifyJournal"), Qt::LeftButton);
        QVERIFY(child<QLabel>(&window, "journalStatus")
                    ->text()
                    .contains(QStringLiteral("The chain breaks at line 3: Line 3 does not follow line 2: line 2 was "
                                             "changed, or lines between them were removed.")));
        auto* table = child<QTableWidget>(&window, "journalTable");
        // The row of the line where the chain breaks is selected.
        QCOMPARE(table->selectedItems().front()->text(), QStringLiteral("3"));
        QCOMPARE(TempDir::readFile(path), bytes); // reading changes nothing
    }
};

QTEST_MAIN(JournalWindowTest)
#include "JournalWindowTest.moc"
