/*
 * Checks the preview end to end: it writes a configuration, two mapping files and a CSV report
 * into the temporary folder, starts the program on that report and opens the preview with Ctrl+R.
 * The answers armed on ModalAnswerer capture the preview's labels, record table and warning list,
 * click the negative-volume warning, copy, save through a file dialog and then close the preview.
 * They are armed in the order in which those dialogs appear. The assertions afterwards compare
 * what was captured with the expected record bytes, and check that the preview left no transfer
 * file, no archive copy and no new log text.
 */
#include "support/ProgramTestCase.h"
#include "ui/MainWindow.h"
#include "ui/PreviewDialog.h"
#include "ui/ValueTableWidget.h"

#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

// The preview from the real main window, started through the real start-up path in a temporary folder:
// opened by its shortcut, read, and its warnings, copy and save used as an operator would.
class PreviewTest : public ProgramTestCase {
    Q_OBJECT

private slots:
    void shortcutOpensThePreviewOfWhatTransmitWouldSend() {
        // The copyto folder decides the verdict's archive path: LIMSID 123456 in the report
        // becomes archive/123456.csv there.
        m_folder->writeConfig("host=127.0.0.1\r\ncopyto=" + m_folder->path("archive") + "\r\n");
        // The archive folder must exist for the copy target that the verdict names. The test later
        // checks that nothing was put in it.
        mkdir(m_folder->path("archive").c_str(), 0755);
        // Both mapping files send a component to the target BZ. That produces the "One target, 2
        // components" warning, and XYLENE, which the report lacks, produces the "Mapped but not in
        // this report" warning.
        m_folder->write("Fields.txt", "C6 Aromatics\tBZ\r\nXYLENE\tXY\r\n");
        m_folder->write("Fields2.txt", "C7 Aromatics\tBZ\r\n");
        // TOLUENE's volume of -5.203 is the input for the negative-volume warning and for the one
        // record with a minus sign.
        const std::string report = m_folder->write("report.csv", "LIMSID,123456\r\n"
                                                                 "COMPONENTS\r\n"
                                                                 "NAME,GROUP,WEIGHT,VOLUME\r\n"
                                                                 "BENZENE,AROM.,0.6,0.5\r\n"
                                                                 "TOLUENE,AROM.,6.221,-5.203\r\n");
        std::unique_ptr<Program> program = m_folder->start({report});
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QString logBefore = child<QPlainTextEdit>(form, "Memo1")->toPlainText();

        auto* button = child<QPushButton>(form, "BtnPreview");
        QCOMPARE(button->text(), QStringLiteral("Pre&view"));
        // Position and height pin the button to its place in the main window's layout, not only
        // its caption.
        QCOMPARE(button->pos(), QPoint(544, 8));
        QCOMPARE(button->height(), 25);

        QString verdict, counts, tagNote, selectedRow, clipboard;
        QStringList records, warnings;
        const std::string saved = m_folder->path("saved.txt");
        // These answers run inside the preview's modal loop. Everything is captured into locals
        // here, because the dialog is gone by the time the assertions run.
        ModalAnswerer::arm<PreviewDialog>([&](PreviewDialog* dlg) {
            verdict = child<QLabel>(dlg, "LblVerdict")->text();
            counts = child<QLabel>(dlg, "LblCounts")->text();
            tagNote = child<QLabel>(dlg, "LblTagNote")->text();
            auto* table = child<QTableWidget>(dlg, "RecordTable");
            for (int r = 0; r < table->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columnCount(); ++c) {
                    // Each row is joined with '|' so that a whole record, with all its columns,
                    // compares as one string.
                    cells << table->item(r, c)->text();
                }
                records << cells.join(QLatin1Char('|'));
            }
            auto* list = child<QListWidget>(dlg, "lbWarnings");
            for (int i = 0; i < list->count(); ++i) {
                warnings << list->item(i)->text();
            }
            // The negative volume of the toluene row: a click selects that row behind the dialog.
            const QList<QListWidgetItem*> negative = list->findItems(QStringLiteral("Negative"), Qt::MatchStartsWith);
            if (!negative.isEmpty()) {
                list->scrollToItem(negative.front());
                // Scrolling first makes the item's rectangle visible, so that the click lands on
                // the item.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(negative.front()).center());
                auto* valueTable = child<ValueTableWidget>(form, "ValueTable");
                const QModelIndexList selected = valueTable->selectionModel()->selectedRows();
                if (selected.size() == 1) {
                    // ValueTableWidget::cell takes the column first and a 1-based row, so the
                    // selection's 0-based model row gets 1 added. The toluene row is expected to
                    // read "C7 Aromatics" in column 0.
                    selectedRow = valueTable->cell(0, selected.front().row() + 1);
                }
            }
            QTest::mouseClick(child<QPushButton>(dlg, "BtnCopy"), Qt::LeftButton);
            clipboard = QApplication::clipboard()->text();
            // Saving opens a dialog of its own: leave this answer first.
            QTimer::singleShot(0, child<QPushButton>(dlg, "BtnSaveAs"), &QPushButton::click);
        });
        // The object name restricts this answer to the save dialog of the preview. It picks
        // saved.txt and accepts it as if OK had been pressed.
        ModalAnswerer::arm<QFileDialog>(
            [&](QFileDialog* dlg) {
                dlg->selectFile(QString::fromLatin1(saved));
                static_cast<QDialog*>(dlg)->accept();
            },
            QStringLiteral("SaveRecordsDlg"));
        // A second preview answer closes the dialog once the save has returned to it.
        ModalAnswerer::arm<PreviewDialog>(
            [](PreviewDialog* dlg) { QTest::mouseClick(child<QPushButton>(dlg, "BtnClose"), Qt::LeftButton); });
        QTest::keyClick(form, Qt::Key_R, Qt::ControlModifier);
        // The test waits until every armed answer has been used, so a dialog that never appeared
        // fails here.
        QTRY_VERIFY(ModalAnswerer::idle());

        // Each record carries a sign and nine digits for the value times 10000: 0.6 becomes
        // +000006000 and -5.203 becomes -000052030. Before them come the sample number 123456 and
        // the kind letter (W weight, L volume), and the target is padded to four characters as "BZ
        // ".
        const std::string bytes = "12345612955WBZ  +000006000????\r\n"
                                  "12345612955LBZ  +000005000????\r\n"
                                  "12345612955WBZ  +000062210????\r\n"
                                  "12345612955LBZ  -000052030????\r\n";
        QCOMPARE(verdict, QStringLiteral("Transmit would upload 4 records and copy the report to ") +
                              QString::fromLatin1(m_folder->path("archive/123456.csv")) + QLatin1Char('.'));
        QCOMPARE(counts, QStringLiteral("Components in the report: 6.  Mapped: 1 in Fields.txt, 1 in Fields2.txt.  "
                                        "Records: 4.  Values refused: 0."));
        QVERIFY(tagNote.contains(QStringLiteral("????")));
        QCOMPARE(records, QStringList({
                              "12345612955WBZ  +000006000????|C6 Aromatics|Fields.txt|BZ  |W weight|+|0.6000|????",
                              "12345612955LBZ  +000005000????|C6 Aromatics|Fields.txt|BZ  |L volume|+|0.5000|????",
                              "12345612955WBZ  +000062210????|C7 Aromatics|Fields2.txt|BZ  |W weight|+|6.2210|????",
                              "12345612955LBZ  -000052030????|C7 Aromatics|Fields2.txt|BZ  |L volume|-|-5.2030|????",
                          }));
        QCOMPARE(warnings, QStringList({
                               "Negative volume -5.2030 of \"C7 Aromatics\"; it would be transmitted.",
                               "One target, 2 components: target \"BZ\" would get values of C6 Aromatics "
                               "(Fields.txt), C7 Aromatics (Fields2.txt).",
                               "Mapped but not in this report: \"XYLENE\" (target \"XY\" in Fields.txt); the lab "
                               "system gets no value for it.",
                           }));
        // The warning click was expected to select the C7 Aromatics row in the main window.
        QCOMPARE(selectedRow, QStringLiteral("C7 Aromatics"));
        // Copy and Save as must give the same CRLF bytes that a transmit would send.
        QCOMPARE(clipboard, QString::fromLatin1(bytes));
        QCOMPARE(m_folder->read("saved.txt"), bytes);
        // The preview only reads: no transfer file, no archive copy, no log line.
        QVERIFY(!QFile::exists(QString::fromLatin1(m_folder->path("varlodata.dat"))));
        QVERIFY(!QFile::exists(QString::fromLatin1(m_folder->path("archive/123456.csv"))));
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(), logBefore);
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
