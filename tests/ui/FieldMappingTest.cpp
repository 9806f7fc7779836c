/*
 * Drives the field mapping dialog the way an operator would: most tests start a program on a small
 * report and chosen mapping files, arm an answer for the next modal dialog, click a value-table
 * cell, and then check what the dialog showed, the bytes of Fields.txt and Fields2.txt, the
 * program's in-memory maps and the cell colours. The answer is armed before the click, and
 * answer() records the dialog's texts as opened, before its action changes them. Two tests build a
 * bare dialog instead, to check its layout, focus order and input limits.
 */
#include "base/FileIo.h"
#include "support/ProgramTestCase.h"
#include "ui/FieldMappingDialog.h"
#include "ui/MainWindow.h"
#include "ui/ValueTableWidget.h"

#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

// The field mapping dialog, opened by clicks on real rows of the value table of a started program.
class FieldMappingTest : public ProgramTestCase {
    Q_OBJECT

    struct Seen {
        // The dialog that answered, kept so a test can check that later clicks get the same
        // instance.
        FieldMappingDialog* dialog = nullptr;
        // The field label and both edits as the dialog showed them on opening, before the armed
        // action typed anything.
        QString field, name1, name2;
    };

    // Starts the program on a small report (rows C<=5_TOTAL, C>=6_TOTAL, CUMENE, PROPANE, XYLENE) with these
    // mapping files, and shows its window.
    // The mapping files are written unless null.
    bool start(const char* fields, const char* fields2) {
        // A null pointer leaves the file as it is, absent or as the test prepared it; an empty
        // string writes an empty file, so the file exists.
        if (fields) {
            m_folder->write("Fields.txt", fields);
        }
        if (fields2) {
            m_folder->write("Fields2.txt", fields2);
        }
        // Three components with CRLF line ends; the table adds rows of its own, and the tests find
        // rows with rowOf() rather than fixed numbers.
        std::string report = m_folder->write("report.txt", "COMPONENTS\r\n"
                                                           "NAME,GROUP,WEIGHT,VOLUME\r\n"
                                                           "PROPANE,N-PAR.,1.5,2.5\r\n"
                                                           "XYLENE,AROM.,3.0,4.0\r\n"
                                                           "CUMENE,AROM.,1.0,2.0\r\n");
        // A refused start gives a null program, and the tests then fail on start()'s false.
        m_program = m_folder->start({report});
        if (!m_program) {
            return false;
        }
        // Clicks need a window that is shown and exposed, or the mouse events would not reach the
        // cells.
        mainWindow()->show();
        return QTest::qWaitForWindowExposed(mainWindow());
    }

    // Clicks the cell as the operator would; data row r is row r - 1 of the widget below its header.
    void clickCell(int row, int col) {
        ValueTableWidget* t = table();
        // Row 0 is the header: the click goes 5 pixels into the column's section, halfway down the
        // header.
        if (row == 0) {
            QHeaderView* header = t->horizontalHeader();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
            return;
        }
        QModelIndex index = t->model()->index(row - 1, col);
        // Scrolling first makes visualRect() give a rectangle inside the viewport, so the click
        // lands on a row that might lie below the visible part.
        t->scrollTo(index);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(index).center());
    }

    // Arms an answer for the next field mapping dialog: records what it shows, then acts.
    static void answer(Seen* seen, std::function<void(FieldMappingDialog*)> act) {
        // The dialog is modal, so everything the test wants done inside it has to be armed here,
        // before the click that opens it.
        ModalAnswerer::arm<FieldMappingDialog>([seen, act](FieldMappingDialog* d) {
            seen->dialog = d;
            seen->field = child<QLabel>(d, "LblFieldName")->text();
            seen->name1 = child<QLineEdit>(d, "VarloName")->text();
            seen->name2 = child<QLineEdit>(d, "VarloName2")->text();
            act(d);
        });
    }

    // Selecting all first makes the typed text replace the whole content, so a six-character
    // prefill can be cut to fewer characters.
    static void retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Takes row then column, while the table's cellColor() takes column then row.
    QColor color(int row, int col) const { return table()->cellColor(col, row); }
    QColor window() const { return table()->windowColor(); }

private slots:
    void init() {
        ProgramTestCase::init();
        // Without a host in the configuration the program refuses to start, as MainWindowTest
        // shows.
        m_folder->writeConfig("host=127.0.0.1\r\n");
    }

    void dialogHasItsControlsLayoutAndButtons() {
        FieldMappingDialog d;
        // The object name is how the tests find the single dialog among the main window's
        // children.
        QCOMPARE(d.objectName(), QStringLiteral("TOKRightDlg"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Field mapping"));
        QCOMPARE(d.size(), QSize(382, 129));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        const struct {
            const char* name;
            QString text;
            QPoint pos;
            QSize size; // empty: sized to its text
        } controls[] = {
            {"Bevel1", {}, {8, 8}, {281, 113}},           {"Label1", "Field name", {16, 24}, {}},
            {"LblFieldName", "", {96, 24}, {}},           {"Label3", "VARLO  name", {16, 56}, {}},
            {"VarloName", "", {96, 56}, {145, 21}},       {"Label2", "VARLO  name 2", {16, 88}, {}},
            {"VarloName2", "", {96, 88}, {145, 21}},      {"OKBtn", "OK", {300, 8}, {75, 25}},
            {"CancelBtn", "Cancel", {300, 38}, {75, 25}}, {"BtnDelete", "Delete", {304, 72}, {73, 25}},
        };
        // Only labels and push buttons have their text compared; the frame and the edits are
        // checked for position and, where given, size.
        for (const auto& c : controls) {
            QWidget* w = d.findChild<QWidget*>(c.name);
            QVERIFY2(w, c.name);
            QCOMPARE(w->pos(), c.pos);
            if (!c.size.isEmpty()) {
                QCOMPARE(w->size(), c.size);
            }
            if (auto* label = qobject_cast<QLabel*>(w)) {
                QCOMPARE(label->text(), c.text);
            } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                QCOMPARE(button->text(), c.text);
            }
        }
        auto* targetName = child<QLineEdit>(&d, "VarloName");
        for (const char* name : {"Label1", "Label3", "Label2"}) {
            QLabel* label = child<QLabel>(&d, name);
            // A label whose right edge reached the edit's x would be partly covered by the edit.
            QVERIFY2(label->geometry().right() < targetName->x(), qPrintable(label->text())); // none hidden
        }
        QVERIFY(child<QFrame>(&d, "Bevel1"));
        auto* ok = child<QPushButton>(&d, "OKBtn");
        auto* cancel = child<QPushButton>(&d, "CancelBtn");
        auto* deleteButton = child<QPushButton>(&d, "BtnDelete");
        // OK being the default is what lets Return in an edit accept the dialog, as
        // okRewritesTheLineInTheRowsSpellingAtItsPosition relies on.
        QVERIFY(ok->isDefault());
        QVERIFY(!cancel->isDefault() && !deleteButton->isDefault());
        // Tab order: OK, Cancel, first edit, Delete, second edit; each widget's nextInFocusChain()
        // must be the next one in this list.
        QWidget* chain[] = {ok, cancel, targetName, deleteButton, child<QLineEdit>(&d, "VarloName2")};
        for (size_t i = 0; i + 1 < std::size(chain); ++i) {
            QCOMPARE(chain[i]->nextInFocusChain(), chain[i + 1]);
        }
    }

    // Four characters can be typed or pasted; what the program puts in is shown whole and can be shortened.
    void typingIsLimitedButProgramTextIsShownWhole() {
        FieldMappingDialog d;
        const struct {
            const char* what;
            QString prefill;
            std::function<void(QLineEdit*)> act;
            QString expected;
        } cases[] = {
            {"typing stops at four", "", [](QLineEdit* e) { QTest::keyClicks(e, "ABCDEFG"); }, "ABCD"},
            {"program text whole", "SIXCHR", [](QLineEdit*) {}, "SIXCHR"},
            {"no growth past four", "SIXCHR", [](QLineEdit* e) { QTest::keyClicks(e, "X"); }, "SIXCHR"},
            {"shortening allowed", "SIXCHR",
             [](QLineEdit* e) {
                 QTest::keyClick(e, Qt::Key_Backspace);
                 QTest::keyClicks(e, "Z");
             },
             "SIXCH"},
            {"replacing all", "SIXCHR", [](QLineEdit* e) { retype(e, "AB"); }, "AB"},
            {"undo brings back the whole name", "SIXCHR",
             [](QLineEdit* e) {
                 retype(e, "A");
                 QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
             },
             "SIXCHR"},
            {"paste cut to fit", "AB",
             [](QLineEdit* e) {
                 // "AB" has room for two more, so only "CD" of the pasted "CDEF" goes in.
                 QApplication::clipboard()->setText("CDEF");
                 e->paste();
             },
             "ABCD"},
            {"paste without line breaks", "",
             [](QLineEdit* e) {
                 // CR, LF and TAB are dropped from the paste, leaving "ABC".
                 QApplication::clipboard()->setText(QString::fromLatin1("A\r\nB\tC"));
                 e->paste();
             },
             "ABC"},
            {"Windows characters typed", "", [](QLineEdit* e) { typeText(e, QStringLiteral("\u20ac\u0160\u2013")); },
             QStringLiteral("\u20ac\u0160\u2013")},
            {"characters the code page has no byte for, and C1 controls, are kept out", "",
             [](QLineEdit* e) {
                 // Only the A and the B survive; the characters in between are dropped and the
                 // rest stays in order.
                 QApplication::clipboard()->setText(QStringLiteral("A\u4e2d\u0100\u0081\u0080B"));
                 e->paste();
             },
             "AB"},
        };
        auto* targetName = child<QLineEdit>(&d, "VarloName");
        auto* targetName2 = child<QLineEdit>(&d, "VarloName2");
        for (const auto& c : cases) {
            // One dialog serves every case; prefill() resets both edits, so no case sees what the
            // one before it typed.
            d.prefill("NAME", c.prefill, c.prefill);
            c.act(targetName);
            QVERIFY2(targetName->text() == c.expected, c.what);
            // Every action goes to the first edit; the second keeps its prefill.
            QCOMPARE(targetName2->text(), c.prefill); // the other edit is untouched
        }
    }

    void headerRowAndEmptyRowOpenNothing() {
        QVERIFY(start("A=B\n", nullptr));
        // The last grid row holds no component, as the next line checks for its first column.
        const int emptyRow = table()->gridRowCount() - 1;
        QCOMPARE(table()->cell(0, emptyRow), QString());
        for (int row : {0, emptyRow}) {
            bool opened = false;
            // The third argument lets the answerer give up; the test expects exactly that: the
            // answer never runs and one time-out is counted.
            ModalAnswerer::arm<FieldMappingDialog>(
                [&opened](FieldMappingDialog* d) {
                    opened = true;
                    d->reject();
                },
                {}, 300);
            clickCell(row, 1);
            QTRY_VERIFY(ModalAnswerer::idle());
            QVERIFY(!opened);
            QCOMPARE(ModalAnswerer::timeOuts(), 1);
            // Clears the time-out count before the next row.
            ModalAnswerer::reset();
        }
        QCOMPARE(m_folder->read("Fields.txt"), std::string("A=B\n"));
        // The program was started without Fields2.txt, and clicks that open nothing must not
        // create it.
        QVERIFY(!std::filesystem::exists(m_folder->path("Fields2.txt")));
    }

    void aNameWithATabIsRefusedWithAMessage() {
        QVERIFY(start("XYLENE\tXY\r\n", nullptr));
        const int row = table()->gridRowCount() - 1;
        // The tab sits inside the name, so a mapping line for it could not be told apart from its
        // separator.
        table()->setCell(0, row, QStringLiteral("BEN\tZENE")); // a report may hold such a name
        QString text;
        ModalAnswerer::acceptMessageBox(&text);
        clickCell(row, 0);
        QTRY_VERIFY(ModalAnswerer::idle());
        QVERIFY(text.startsWith(QStringLiteral("A component name with a TAB cannot be mapped")));
        QCOMPARE(m_folder->read("Fields.txt"), std::string("XYLENE\tXY\r\n"));
        // The one line of the file is still the only mapping in memory.
        QCOMPARE(m_program->state().fieldMap.count(), size_t(1));
    }

    // The lower-case line is found for the row's upper-case name and rewritten in the row's spelling, in place.
    void okRewritesTheLineInTheRowsSpellingAtItsPosition() {
        // The first line has no tab and is kept as it stands; Fields2.txt is created empty.
        QVERIFY(start("NAME=XY\r\npropane\tC3\r\nXYLENE\tXY\r\n", ""));
        const int row = rowOf("PROPANE");
        QCOMPARE(color(row, 0), ValueTableWidget::Aqua);
        QCOMPARE(color(row, 2), window());
        Seen seen;
        // OK is the default button.
        answer(&seen, [](FieldMappingDialog* d) { QTest::keyClick(child<QLineEdit>(d, "VarloName"), Qt::Key_Return); });
        clickCell(row, 2);
        // No QTRY here: the answer is expected to have run before clickCell() returned.
        QVERIFY(ModalAnswerer::idle());
        QCOMPARE(seen.field, QStringLiteral("PROPANE"));
        QCOMPARE(seen.name1, QStringLiteral("C3"));
        QCOMPARE(seen.name2, QString());
        // Only the second line changes: its name is written as the row spells it and it keeps its
        // place between the other two.
        QCOMPARE(m_folder->read("Fields.txt"), std::string("NAME=XY\r\nPROPANE\tC3\r\nXYLENE\tXY\r\n"));
        // Fields2.txt stays empty: an empty second name adds no line.
        QCOMPARE(m_folder->read("Fields2.txt"), std::string());
        QCOMPARE(color(row, 2), ValueTableWidget::Aqua); // the clicked cell, not the name cell
    }

    // With two lines for a name the first is shown and changed; Delete removes the first only.
    void twoLinesForOneNameChangeAndDeleteTheFirst() {
        // In Fields.txt both lines match XYLENE, one of them in lower case; in Fields2.txt both
        // are upper case. The first of each is the one shown.
        QVERIFY(start("XYLENE\tX1\r\nxylene\tX2\r\n", "XYLENE\tY1\r\nXYLENE\tY2\r\n"));
        const int row = rowOf("XYLENE");
        Seen first, second, third;
        answer(&first, [](FieldMappingDialog* d) {
            retype(child<QLineEdit>(d, "VarloName"), "NEW");
            child<QPushButton>(d, "OKBtn")->click();
        });
        clickCell(row, 0);
        QCOMPARE(first.name1, QStringLiteral("X1"));
        QCOMPARE(first.name2, QStringLiteral("Y1"));
        // OK rewrote only the first matching line; the lower-case second line is untouched.
        QCOMPARE(m_folder->read("Fields.txt"), std::string("XYLENE\tNEW\r\nxylene\tX2\r\n"));
        // Fields2.txt is byte for byte as before, since its name was not changed.
        QCOMPARE(m_folder->read("Fields2.txt"), std::string("XYLENE\tY1\r\nXYLENE\tY2\r\n"));
        // The next transmission reads these lists: the change is there without a restart.
        QCOMPARE(m_program->state().fieldMap.value("XYLENE"), std::string("NEW"));

        answer(&second,
               [](FieldMappingDialog* d) { QTest::mouseClick(child<QPushButton>(d, "BtnDelete"), Qt::LeftButton); });
        clickCell(row, 1);
        QCOMPARE(second.name1, QStringLiteral("NEW"));
        // Delete removes the first matching line from both files, so the lines with X2 and Y2 are
        // now the first.
        QCOMPARE(m_folder->read("Fields.txt"), std::string("xylene\tX2\r\n"));
        QCOMPARE(m_folder->read("Fields2.txt"), std::string("XYLENE\tY2\r\n"));
        // The cell is cleared even though the row still has a mapping, the X2 line.
        QCOMPARE(color(row, 1), window());

        answer(&third, [](FieldMappingDialog* d) { child<QPushButton>(d, "CancelBtn")->click(); });
        clickCell(row, 1);
        // Cancel still shows what the dialog found: the remaining lines after the delete.
        QCOMPARE(third.name1, QStringLiteral("X2"));
        QCOMPARE(third.name2, QStringLiteral("Y2"));
        // One dialog for the whole run.
        QCOMPARE(first.dialog, child<FieldMappingDialog>(mainWindow(), "TOKRightDlg"));
        QCOMPARE(third.dialog, first.dialog);
        QCOMPARE(mainWindow()->findChildren<FieldMappingDialog*>().size(), 1);
    }

    void longAndBlankTargetNamesAreKept() {
        // An empty Fields.txt leaves PROPANE unmapped for the second half of the test.
        QVERIFY(start("", "CUMENE\tSIXCHR\r\n"));
        // A six-character name from the file is shown whole and written back whole.
        Seen seen;
        answer(&seen, [](FieldMappingDialog* d) { child<QPushButton>(d, "OKBtn")->click(); });
        clickCell(rowOf("CUMENE"), 3);
        QCOMPARE(seen.name2, QStringLiteral("SIXCHR"));
        // The dialog lets no more than four characters be typed, yet a longer name from the file
        // survives an OK unchanged.
        QCOMPARE(m_folder->read("Fields2.txt"), std::string("CUMENE\tSIXCHR\r\n"));

        // Spaces only are a name: stored, and the cell is marked.
        const int row = rowOf("PROPANE");
        QCOMPARE(color(row, 0), window());
        // The same Seen is reused; the test only checks files and colour here.
        answer(&seen, [](FieldMappingDialog* d) {
            QTest::keyClicks(child<QLineEdit>(d, "VarloName"), "  ");
            child<QPushButton>(d, "OKBtn")->click();
        });
        clickCell(row, 0);
        // Two spaces are not trimmed away: the line is written with them as the target.
        QCOMPARE(m_folder->read("Fields.txt"), std::string("PROPANE\t  \r\n"));
        QCOMPARE(color(row, 0), ValueTableWidget::Aqua);
    }

    void deleteOnAnUnmappedRowRewritesBothFilesAndClearsTheCell() {
        // Fields.txt has no final line end and Fields2.txt uses a bare LF, so a rewrite is visible
        // in the bytes.
        QVERIFY(start("XYLENE\tXY", "A=B\n"));
        const int row = rowOf("CUMENE");
        // The cell is marked by hand, so clearing it shows that Delete acted even though CUMENE
        // has no mapping.
        table()->setCellColor(1, row, ValueTableWidget::Aqua);
        Seen seen;
        answer(&seen, [](FieldMappingDialog* d) { child<QPushButton>(d, "BtnDelete")->click(); });
        clickCell(row, 1);
        QCOMPARE(seen.name1, QString());
        QCOMPARE(seen.name2, QString());
        // Both files are rewritten unchanged in content, but with CRLF line ends and a final CRLF.
        QCOMPARE(m_folder->read("Fields.txt"), std::string("XYLENE\tXY\r\n"));
        QCOMPARE(m_folder->read("Fields2.txt"), std::string("A=B\r\n"));
        QCOMPARE(color(row, 1), window());
    }

    void closingWithoutOkChangesNothing() {
        // LF line ends and no final line end: any rewrite would turn these into CRLF, so the byte
        // comparisons below show that nothing was written.
        const char* fields = "XYLENE\tXY\n";
        const char* fields2 = "XYLENE\tX2";
        QVERIFY(start(fields, fields2));
        const int row = rowOf("XYLENE");
        const struct {
            const char* what;
            std::function<void(FieldMappingDialog*)> close;
        } ways[] = {
            {"Cancel", [](FieldMappingDialog* d) { child<QPushButton>(d, "CancelBtn")->click(); }},
            {"Esc", [](FieldMappingDialog* d) { QTest::keyClick(child<QLineEdit>(d, "VarloName"), Qt::Key_Escape); }},
            {"close box", [](FieldMappingDialog* d) { d->close(); }},
        };
        for (const auto& way : ways) {
            Seen seen;
            // Each way first empties the first edit and changes the second, so a save would show
            // in the files and in the maps.
            answer(&seen, [&way](FieldMappingDialog* d) {
                child<QLineEdit>(d, "VarloName")->selectAll();
                QTest::keyClick(child<QLineEdit>(d, "VarloName"), Qt::Key_Delete);
                retype(child<QLineEdit>(d, "VarloName2"), "NEW");
                way.close(d);
            });
            clickCell(row, 0);
            // Checks that the dialog really opened for this way of closing.
            QVERIFY2(seen.dialog, way.what);
            QVERIFY2(m_folder->read("Fields.txt") == fields, way.what);
            QVERIFY2(m_folder->read("Fields2.txt") == fields2, way.what);
            QCOMPARE(m_program->state().fieldMap.value("XYLENE"), std::string("XY"));
            QCOMPARE(m_program->state().fieldMap2.value("XYLENE"), std::string("X2"));
            // The row's mapping cell keeps its mark.
            QCOMPARE(color(row, 0), ValueTableWidget::Aqua);
        }
    }

    // A failed save names the file; the change stays in memory and "Fields2.txt" is still written.
    // A file that could not be read at start-up is never replaced by the empty list loaded in its place.
    void aFileThatCannotBeSavedIsNamedAndTheOtherIsStillWritten() {
        const struct {
            const char* what;
            std::function<void(const std::string& path)> make;
            std::function<bool(const std::string& path)> untouched;
            std::optional<WriteFault> fault = std::nullopt; // armed just before OK; it fails the first save only
        } kinds[] = {
            {"read-only", [](const std::string& p) { std::filesystem::permissions(p, std::filesystem::perms(0444)); },
             [](const std::string& p) { return TempDir::readFile(p) == "XYLENE\tXY\r\n"; }},
            {"unreadable at start-up",
             [](const std::string& p) {
                 std::filesystem::remove(p);
                 // A link to itself fails to open, so the program loads an empty list for
                 // Fields.txt at start-up.
                 std::filesystem::create_symlink(p, p); // a link to itself cannot be opened
             },
             [](const std::string& p) { return std::filesystem::is_symlink(p); }},
            {"disk full", [](const std::string&) {},
             [](const std::string& p) { return TempDir::readFile(p) == "XYLENE\tXY\r\n"; },
             WriteFault{0, ENOSPC, false}},
        };
        for (const auto& kind : kinds) {
            // Each kind starts again from init(), as a separate test function would.
            init();
            const std::string path = m_folder->write("Fields.txt", "XYLENE\tXY\r\n");
            kind.make(path);
            // Fields2.txt exists and is empty, so after OK it holds only the new CUMENE line.
            m_folder->write("Fields2.txt", "");
            // Null pointers keep the files prepared above.
            QVERIFY(start(nullptr, nullptr));

            Seen seen;
            QString notice;
            answer(&seen, [](FieldMappingDialog* d) {
                QTest::keyClicks(child<QLineEdit>(d, "VarloName"), "CU");
                QTest::keyClicks(child<QLineEdit>(d, "VarloName2"), "CU2");
                child<QPushButton>(d, "OKBtn")->click();
            });
            // Catches the notice about the failed save; the test expects it after OK.
            ModalAnswerer::acceptMessageBox(&notice);
            // The fault is armed after the answers and before the click, and removed just after,
            // so no later write is affected.
            injectWriteFault(kind.fault);
            clickCell(rowOf("CUMENE"), 0);
            QTRY_VERIFY(ModalAnswerer::idle());
            injectWriteFault(std::nullopt);
            // The notice names the full path of Fields.txt, the file that could not be written.
            QVERIFY2(notice == QString::fromLatin1("Could not save " + path), kind.what);
            // Read-only and disk full leave the old line in place; the self-link is still a link,
            // so the empty list was not written over it.
            QVERIFY2(kind.untouched(path), kind.what);
            // The other list is saved even though the first save failed.
            QCOMPARE(m_folder->read("Fields2.txt"), std::string("CUMENE\tCU2\r\n"));
            QCOMPARE(m_program->state().fieldMap.value("CUMENE"), std::string("CU"));
            QCOMPARE(color(rowOf("CUMENE"), 0), ValueTableWidget::Aqua);
            // No time-out: both the dialog and the notice appeared and were answered.
            QCOMPARE(ModalAnswerer::timeOuts(), 0);
        }
    }
};

QTEST_MAIN(FieldMappingTest)
#include "FieldMappingTest.moc"
