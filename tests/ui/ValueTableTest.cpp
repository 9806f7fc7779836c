/*
 * Starts the program from a temporary program folder holding a config, mapping files and a report,
 * then checks the value table's cells, colours, accessibility, model signals and paint counts; the
 * last four tests drive a bare ValueTableWidget. Grid row 0 is the caption row, and data rows
 * start at 1. A filled grid ends with one empty row, and model and accessible rows are one lower
 * than grid rows. PaintCounter watches the viewport's paint events, and rowsOf rebuilds rows from
 * the program state after its mapping lists change.
 */
#include "app/Program.h"
#include "mapping/MappingList.h"
#include "report/ValueTableRows.h"
#include "support/UiTestSupport.h"
#include "ui/MainWindow.h"
#include "ui/ValueTableWidget.h"

#include <QAccessible>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The widget does not own the counter; the counter must stay alive while paints are counted.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false passes every event on, so counting never stops the widget from drawing.
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Rows over the sample the program read, with these mapping lists.
ValueTableRows rowsOf(const std::shared_ptr<Sample>& sample, const MappingList& fieldMap,
                      const MappingList& fieldMap2) {
    // The aliasing constructor points at the sample's component list but shares ownership of the
    // whole sample, so the list lives as long as the rows hold it.
    return ValueTableRows(std::shared_ptr<const ComponentList>(sample, &sample->components), fieldMap, fieldMap2);
}

} // namespace

// The value table as start-up fills it from a real report and real mapping files.
class ValueTableTest : public QObject {
    Q_OBJECT

private slots:
    void startupFillsTheTableFromTheReport() {
        ProgramFolder folder;
        folder.writeConfig("host=127.0.0.1\r\n");
        // Lower-case "benzene" still marks BENZENE, as the colour check below expects; TOLUENE's
        // empty target marks nothing.
        folder.write("Fields.txt", "benzene\tBZ\r\nTOLUENE\t\r\n");
        folder.write("Fields2.txt", "%OXYGEN\tOX2\r\n");
        // XYLENE's weight "1 " is rejected and logged, so XYLENE never reaches the table.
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
        // Rows are expected in name order with two totals added and values at four decimals;
        // %OXYGEN's value sits in the fourth column only.
        const QStringList expected[] = {
            {"%OXYGEN", "", "", "0.8000"},           {"BENZENE", "1.5000", "-0.2500", ""},
            {"C<=5_TOTAL", "0.0000", "0.0000", ""},  {"C>=6_TOTAL", "0.0000", "0.0000", ""},
            {"TOLUENE", "12345.6780", "0.0000", ""}, {"TOTAL AROMATICS", "45.2000", "", ""},
        };
        const int rows = static_cast<int>(std::size(expected));
        // Caption row, six data rows and the trailing empty row give 8.
        QCOMPARE(t->gridRowCount(), 1 + rows + 1);
        for (int r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) {
                // cell takes the column first and the grid row second.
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
        // Only the name column is coloured: BENZENE's weight cell keeps the window colour.
        QCOMPARE(t->cellColor(1, 2), t->windowColor());
        QCOMPARE(t->cellColor(0, 5), t->windowColor());
        // Start-up draws the filled table once.
        QCOMPARE(t->redrawCount(), 1);
        // The sample number comes from the report's LIMSID line.
        QCOMPARE(child<QLineEdit>(form, "edSampleNr")->text(), QStringLiteral("4711"));
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(),
                 QStringLiteral("Bad weight[1 ] for component [XYLENE]\n"));
    }

    // Report bytes 0x80 to 0x9F are the Windows characters they stand for, in the table, the sample number and
    // the log; the report's name in the log is read as the desktop's file names are (UTF-8 here).
    void windowsCharactersAndFileNamesShowAsTheyAre() {
        ProgramFolder folder;
        folder.writeConfig("host=127.0.0.1\r\n");
        // The bytes \xc3\xa9 in the file name are UTF-8, while report bytes from 0x80 to 0x9F are
        // Windows characters.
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
        // X and X€ stay two rows, so a trailing Windows character keeps the names apart.
        QCOMPARE(names, (QStringList{"C<=5_TOTAL", "C>=6_TOTAL", QStringLiteral("\u0160IMON"), "X",
                                     QStringLiteral("X\u20ac"), QStringLiteral("Y\u2013Z")}));
        // Grid row 5 is "X€", whose weight is 1.
        QCOMPARE(t->cell(1, 5), QStringLiteral("1.0000"));
        // The LIMSID text ends in a Windows character, so it is rejected and the field shows
        // "000000".
        QCOMPARE(child<QLineEdit>(form, "edSampleNr")->text(), QStringLiteral("000000"));
        // The expected log puts the file name directly after this text, so the folder path ends in
        // a separator.
        const QString folderName = QFile::decodeName(QByteArray::fromStdString(folder.dir().dir()));
        QCOMPARE(child<QPlainTextEdit>(form, "Memo1")->toPlainText(),
                 QStringLiteral("Illegal sample# [00012\u20ac]in file ") + folderName +
                     QStringLiteral("rapport-\u00e9.txt\n"));
    }

    // A screen reader reads each cell's text as its name, and the column captions as the columns' names.
    void assistiveTechnologyReadsTheCellTexts() {
        ProgramFolder folder;
        folder.writeConfig("host=127.0.0.1\r\n");
        folder.write("Fields.txt", "BENZENE\tBZ\r\n");
        std::string report = folder.write("report.txt", "%OXYGEN,0.8\r\nCOMPONENTS\r\nNAME,GROUP,WEIGHT,VOLUME\r\n"
                                                        "BENZENE,NAPHT.,1.5,-0.25\r\nJOS\xc9,X,2,3\r\n");
        auto program = folder.start({report});
        QVERIFY(program);
        auto* t = child<ValueTableWidget>(&program->mainWindow(), "ValueTable");
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(t);
        QVERIFY(table && table->tableInterface());
        QAccessibleTableInterface* cells = table->tableInterface();
        // The caption row is no accessible row: accessible row r is grid row r + 1.
        QCOMPARE(cells->rowCount(), t->gridRowCount() - 1);
        QCOMPARE(cells->columnCount(), 4);
        for (int col = 0; col < 4; ++col) {
            // Column names are the caption row's texts.
            QCOMPARE(cells->columnDescription(col), t->cell(col, 0));
        }
        int named = 0;
        for (int row = 1; row < t->gridRowCount(); ++row) {
            for (int col = 0; col < 4; ++col) {
                QAccessibleInterface* cell = cells->cellAt(row - 1, col);
                QVERIFY(cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                QCOMPARE(cell->text(QAccessible::Name), t->cell(col, row));
                named += t->cell(col, row).isEmpty() ? 0 : 1;
            }
        }
        // Five rows are filled: %OXYGEN has a name and a value, and four rows have a name, weight
        // and volume, which gives 2 + 4 × 3 = 14; the trailing row adds none.
        QCOMPARE(named, 2 + 3 + 3 + 3 + 3); // %OXYGEN, BENZENE, the two totals, JOSÉ
        // The byte 0xC9 in the report is read as É.
        QCOMPARE(t->cell(0, 5), QStringLiteral("JOS\u00c9"));
    }

    // Marking the rows again after a mapping change reports only the name cells whose mark changed, and the table
    // is drawn once; texts and the colours of other cells stay.
    void remarkAfterAMappingChangeRedrawsOnce() {
        ProgramFolder folder;
        folder.writeConfig("host=127.0.0.1\r\n");
        folder.write("Fields.txt", "BENZENE\tBZ\r\n");
        std::string report = folder.write("report.txt", "COMPONENTS\r\nNAME,GROUP,WEIGHT,VOLUME\r\n"
                                                        "BENZENE,N,1,2\r\nCUMENE,A,3,4\r\nTOLUENE,A,5,6\r\n"
                                                        "XYLENE,A,7,8\r\n");
        auto program = folder.start({report});
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        // The window must be exposed before the paint count means anything.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto* t = child<ValueTableWidget>(form, "ValueTable");
        ProgramState& state = program->state();
        auto texts = [t] {
            QStringList texts;
            for (int r = 0; r < t->gridRowCount(); ++r) {
                for (int c = 0; c < 4; ++c) {
                    texts << t->cell(c, r);
                }
            }
            return texts;
        };
        const QStringList textsBefore = texts();
        // Grid rows are 1 BENZENE, 2 and 3 the totals, 4 CUMENE, 5 TOLUENE and 6 XYLENE.
        t->setCellColor(2, 6, ValueTableWidget::Aqua); // as a click on XYLENE's volume leaves it
        QCOMPARE(t->cell(0, 4), QStringLiteral("CUMENE"));
        QCOMPARE(t->cell(0, 5), QStringLiteral("TOLUENE"));

        QSignalSpy changed(t->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(t->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(t->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(t->model(), &QAbstractItemModel::rowsRemoved);
        PaintCounter paints(t->viewport());
        // Pending paints from the showing are drained before the count is reset.
        QTest::qWait(50); // whatever the showing left to draw
        paints.count = 0;

        // Lower-case "cumene" marks CUMENE, as the check at grid row 4 expects.
        state.fieldMap.set("cumene", "CU");
        state.fieldMap.set("TOLUENE", "TL");
        state.fieldMap.set("BENZENE", ""); // still no target: BENZENE's mark goes
        t->markRows(rowsOf(state.currentSample, state.fieldMap, state.fieldMap2));

        // BENZENE loses its mark and CUMENE and TOLUENE gain one. One signal spans the first to
        // the last changed name cell, grid rows 1 to 5, including the unchanged totals in between.
        QCOMPARE(changed.size(), 1);
        const auto topLeft = changed.front().at(0).value<QModelIndex>();
        const auto bottomRight = changed.front().at(1).value<QModelIndex>();
        QCOMPARE(topLeft.row() + 1, 1);
        QCOMPARE(bottomRight.row() + 1, 5);
        QCOMPARE(topLeft.column(), 0);
        QCOMPARE(bottomRight.column(), 0);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        // QTRY waits for the single repaint; the wait after it shows that no second repaint
        // follows.
        QTRY_COMPARE(paints.count, 1);
        QTest::qWait(50);
        QCOMPARE(paints.count, 1);

        QCOMPARE(texts(), textsBefore);
        QCOMPARE(t->cellColor(0, 1), t->windowColor());
        QCOMPARE(t->cellColor(0, 4), ValueTableWidget::Aqua);
        QCOMPARE(t->cellColor(0, 5), ValueTableWidget::Aqua);
        QCOMPARE(t->cellColor(0, 6), t->windowColor());
        // Marking touches only name cells, so the colour set on XYLENE's volume survives.
        QCOMPARE(t->cellColor(2, 6), ValueTableWidget::Aqua);

        // A fill over the same sample reports no more than the rows that differ either.
        changed.clear();
        // Filling again keeps the texts but drops colours the rows do not give, so XYLENE's volume
        // cell is the only change.
        t->showRows(rowsOf(state.currentSample, state.fieldMap, state.fieldMap2));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.front().at(0).value<QModelIndex>().row() + 1, 6); // XYLENE's volume loses its colour
        QCOMPARE(changed.front().at(1).value<QModelIndex>().row() + 1, 6);
        QCOMPARE(t->cellColor(2, 6), t->windowColor());
        QCOMPARE(texts(), textsBefore);
    }

    // The grid's own rules: clearing texts keeps colours, and rows that go take their cells with them.
    // A warning of the preview selects its row by the name it shows, Windows characters included.
    void aRowIsFoundByTheNameItShows() {
        ValueTableWidget t;
        auto components = std::make_shared<ComponentList>();
        for (const char* name : {"BENZENE", "X\x80", "\x8AIMON", "Y\xe9"}) {
            components->add(name, VolumeAndWeight::zero());
        }
        // Rows come in name order: 1 BENZENE, 2 ŠIMON, 3 X€, 4 Yé.
        t.showRows(ValueTableRows(components, MappingList(), MappingList()));
        // Overwriting BENZENE's name cell changes the text the lookup searches.
        t.setCell(0, 1, QStringLiteral("TYPED"));
        const struct {
            QString name;
            int row; // -1: none
        } cases[] = {
            {QStringLiteral("X\u20ac"), 3},  {QStringLiteral("\u0160IMON"), 2}, {QStringLiteral("Y\u00e9"), 4},
            {QStringLiteral("TYPED"), 1},    {QStringLiteral("BENZENE"), -1},   {QStringLiteral("X\u00ac"), -1},
            {QStringLiteral("X\u4e00"), -1},
        };
        // BENZENE is no longer shown, so it finds nothing. X¬ and X一 are not the shown X€, so they
        // find nothing either.
        for (const auto& c : cases) {
            t.clearSelection();
            // selectRowNamed returns whether a row was found.
            QCOMPARE(t.selectRowNamed(c.name), c.row >= 0);
            if (c.row >= 0) {
                QCOMPARE(t.cell(0, c.row), c.name);
                // The selection model counts rows without the caption row.
                QVERIFY(t.selectionModel()->isRowSelected(c.row - 1));
            }
        }
    }

    void gridOperationsKeepTheirRules() {
        ValueTableWidget t;
        auto components = std::make_shared<ComponentList>();
        components->add("BENZENE", {2.0, 1.0});
        components->add("XYLENE", {4.0, 3.0});
        t.showRows(ValueTableRows(components, MappingList::fromBytes("XYLENE\tXY\r\n"), MappingList()));
        // Caption, two component rows and the trailing empty row give 4.
        QCOMPARE(t.gridRowCount(), 1 + 2 + 1);
        t.setCell(2, 3, QStringLiteral("typed"));
        t.setCellColor(3, 1, ValueTableWidget::Aqua);

        // Texts below the caption row are cleared, but colours are kept.
        t.clearNonFixed();
        for (int r = 1; r < t.gridRowCount(); ++r) {
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(t.cell(c, r), QString());
            }
        }
        QCOMPARE(t.cellColor(0, 2), ValueTableWidget::Aqua); // XYLENE's mark
        QCOMPARE(t.cellColor(3, 1), ValueTableWidget::Aqua);
        QCOMPARE(t.cell(0, 0), QStringLiteral("Component"));

        t.showRows(ValueTableRows(components, MappingList(), MappingList()));
        // Shrinking drops XYLENE's row and the trailing row together with their texts and colours.
        t.setGridRowCount(2); // header and BENZENE
        t.setGridRowCount(4);
        QCOMPARE(t.cell(0, 1), QStringLiteral("BENZENE"));
        // Rows added by growing the grid again come back empty and window-coloured.
        QCOMPARE(t.cell(0, 2), QString());
        QCOMPARE(t.cell(1, 2), QString());
        QCOMPARE(t.cellColor(0, 2), t.windowColor());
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
        // Viewport row 0 is the first data row, the one selected below.
        const int middle = ValueTableWidget::RowHeight / 2;
        // The mark's colour shows through the selection.
        QCOMPARE(QColor(shot.pixel(t.columnViewportPosition(0) + 100, middle)), ValueTableWidget::Aqua);
        // The other cells of the selected row keep the window colour, so no selection fill is
        // drawn.
        QCOMPARE(QColor(shot.pixel(t.columnViewportPosition(1) + 60, middle)), t.windowColor());
        QCOMPARE(QColor(shot.pixel(t.columnViewportPosition(3) + 40, middle)), t.windowColor());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test.
QTEST_MAIN(ValueTableTest)
#include "ValueTableTest.moc"
