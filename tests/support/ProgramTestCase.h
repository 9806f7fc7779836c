// The per-test set-up of window tests that start the real program: a fresh program folder for each test, with
// the modal answerer reset before and checked after it.
#pragma once

#include "support/UiTestSupport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class MainWindow;
class ValueTableWidget;

// A QtTest test class derives from this. A class that needs more set-up declares its own init() or cleanup()
// slot, which QtTest then runs instead, and calls the one here from it.
class ProgramTestCase : public QObject {
    Q_OBJECT

protected:
    // The window of the program in m_program, and what it shows.
    MainWindow* mainWindow() const;
    // The lines of its log, blank ones left out.
    QStringList log() const;
    ValueTableWidget* table() const;
    // The grid row of the component of this name in the value table; -1 when it has none.
    int rowOf(const QString& name) const;

    std::unique_ptr<ProgramFolder> m_folder;
    // A program the test keeps until its end; it ends before its folder goes.
    std::unique_ptr<Program> m_program;

    // Protected, so that QtTest finds them by name without taking them for test functions.
protected slots:
    // Before each test. A test that runs several cases in a row calls it again for a fresh folder: what the last
    // case left goes first, as only one folder at a time can play the executable's folder.
    void init();
    // After each test: no armed answer is left waiting and none timed out.
    void cleanup();
};
