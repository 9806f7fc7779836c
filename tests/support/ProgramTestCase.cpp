/*
 * Looks up the running program's window, log and value table by object name, and gives each test a
 * fresh folder before it and checks the modal answerer after it.
 */
#include "support/ProgramTestCase.h"

#include "ui/MainWindow.h"
#include "ui/ValueTableWidget.h"

#include <QPlainTextEdit>
#include <QTest>

MainWindow* ProgramTestCase::mainWindow() const {
    return &m_program->mainWindow();
}

QStringList ProgramTestCase::log() const {
    QStringList lines = child<QPlainTextEdit>(mainWindow(), "Memo1")->toPlainText().split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

ValueTableWidget* ProgramTestCase::table() const {
    return child<ValueTableWidget>(mainWindow(), "ValueTable");
}

int ProgramTestCase::rowOf(const QString& name) const {
    // Row 0 is never searched; only column 0 of rows from 1 on is compared with the name.
    for (int r = 1; r < table()->gridRowCount(); ++r) {
        if (table()->cell(0, r) == name) {
            return r;
        }
    }
    return -1;
}

void ProgramTestCase::init() {
    m_program.reset();
    m_folder.reset();
    ModalAnswerer::reset();
    m_folder = std::make_unique<ProgramFolder>();
}

void ProgramTestCase::cleanup() {
    // A failing QVERIFY or QCOMPARE returns from cleanup at once, skipping the resets below; the
    // next init() then releases the program and folder instead.
    QVERIFY(ModalAnswerer::idle());
    QCOMPARE(ModalAnswerer::timeOuts(), 0);
    m_program.reset();
    m_folder.reset();
}
