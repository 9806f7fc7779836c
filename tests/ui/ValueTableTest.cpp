#include "support/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ValueTableWidget.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QImage>
#include <QTest>

// The value table as start-up fills it from a real report and real mapping files.
class ValueTableTest : public QObject {
    Q_OBJECT

private slots:
    void startupFillsTheTableFromTheReport() {
        ProgramFolder folder;
        folder.writeConfig("host=127.0.0.1\r\n");
        folder.write("Fields.txt", "benzene\tBZ\r\nTOLUENE\t\r\n");
        folder.write("Fields2.txt", "%OXYGEN\tOX2\r\n");
        std::string report = folder.write("report.txt", "LIMSID,4711\r\n"
                                                        "%OXYGEN,0.8\r\n"
                                                        "COMPONENTS\r\n"
                                                        "NAME,GROUP,WEIGHT,VOLUME\r\n"
                                                        "BENZENE,NAPHT.,1.5,-0.25\r\n"
                                                        "TOLUENE,X,12345.678,0\r\n"
                                                        "TOTAL AROMATICS,45.2,\"WT%\"\r\n"
                                                        "XYLENE,X,1 ,2\r\n");
        auto program = folder.start({report});
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        auto* t = child<ValueTableWidget>(form, "ValueTable");
        const QStringList expected[] = {
            {"%OXYGEN", "", "", "0.8000"},
            {"BENZENE", "1.5000", "-0.2500", ""},
            {"C<=5_TOTAL", "0.0000", "0.0000", ""},
            {"C>=6_TOTAL", "0.0000", "0.0000", ""},
            {"TOLUENE", "12345.6780", "0.0000", ""},
            {"TOTAL AROMATICS", "45.2000", "", ""},
        };
        const int rows = static_cast<int>(std::size(expected));
        QCOMPARE(t->gridRowCount(), 1 + rows + 1);
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) {
                cells << t->cell(c, r + 1);
            }
            QCOMPARE(cells, expected[r]);
        }
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(t->cell(c, rows + 1), QString());
        }
        // Marked: mapped in either list; a mapping line with an empty target marks nothing.
        QCOMPARE(t->cellColor(0, 1), ValueTableWidget::Aqua);
        QCOMPARE(t->cellColor(0, 2), ValueTableWidget::Aqua);
        QCOMPARE(t->cellColor(1, 2), t->windowColor());
        QCOMPARE(t->cellColor(0, 5), t->windowColor());
        QCOMPARE(t->redrawCount(), 1);
        QCOMPARE(child<QLineEdit>(form, "edSampleNr")->text(), QStringLiteral("4711"));
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(),
                 QStringLiteral("Bad weight[1 ] for component [XYLENE]\n"));
    }

    // Report bytes 0x80 to 0x9F are the Windows characters they stand for, in the table, the sample number and
    // the log; the report's name in the log is read as the desktop's file names are (UTF-8 here).
    void windowsCharactersAndFileNamesShowAsTheyAre() {
        ProgramFolder folder;
        folder.writeConfig("host=127.0.0.1\r\n");
        const std::string report = folder.write("rapport-\xc3\xa9.txt", "LIMSID,12\x80\r\n"
                                                                         "COMPONENTS\r\n"
                                                                         "NAME,WEIGHT,VOLUME\r\n"
                                                                         "X\x80,1,2\r\n"
                                                                         "X,3,4\r\n"
                                                                         "Y\x96Z,5,6\r\n"
                                                                         "\x8AIMON,7,8\r\n");
        auto program = folder.start({report});
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        auto* t = child<ValueTableWidget>(form, "ValueTable");
        QStringList names;
        for (int r = 1; r < t->gridRowCount() - 1; ++r) {
            names << t->cell(0, r);
        }
        QCOMPARE(names, (QStringList{"C<=5_TOTAL", "C>=6_TOTAL", QStringLiteral("\u0160IMON"), "X",
                                     QStringLiteral("X\u20ac"), QStringLiteral("Y\u2013Z")}));
        QCOMPARE(t->cell(1, 5), QStringLiteral("1.0000"));
        QCOMPARE(child<QLineEdit>(form, "edSampleNr")->text(), QStringLiteral("000000"));
        const QString folderName = QFile::decodeName(QByteArray::fromStdString(folder.dir().dir()));
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(),
                 QStringLiteral("Illegal sample# [00012\u20ac]in file ") + folderName +
                     QStringLiteral("rapport-\u00e9.txt\n"));
    }

    // A selected row keeps its cells' colours: only a frame marks it, no selection fill.
    void selectedRowIsFramedNotFilled() {
        ValueTableWidget t;
        t.resize(560, 200);
        t.setGridRowCount(4);
        t.setCell(0, 1, QStringLiteral("BENZENE"));
        t.setCellColor(0, 1, ValueTableWidget::Aqua);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.selectRow(0);
        QVERIFY(t.selectionModel()->isRowSelected(0));
        const QImage shot = t.viewport()->grab().toImage();
        const int middle = ValueTableWidget::RowHeight / 2;
        QCOMPARE(QColor(shot.pixel(t.columnViewportPosition(0) + 100, middle)), ValueTableWidget::Aqua);
        QCOMPARE(QColor(shot.pixel(t.columnViewportPosition(1) + 60, middle)), t.windowColor());
        QCOMPARE(QColor(shot.pixel(t.columnViewportPosition(3) + 40, middle)), t.windowColor());
    }
};

QTEST_MAIN(ValueTableTest)
#include "ValueTableTest.moc"
