// The running program: the state start-up reads in and the main window that shows it.
#pragma once

#include "state/ProgramState.h"

#include <QStringList>

#include <memory>

class MainWindow;

class Program {
public:
    // When the four dialogs are built: at once, or once the main window has been drawn for the first time.
    enum class Dialogs { AtStart, AfterFirstPaint };

    // Runs start-up: the main window with its creation handler, which reads the state in, then the four dialogs.
    // Returns nothing when start-up refused; the program then exits with code 1.
    static std::unique_ptr<Program> start(const QStringList& arguments, Dialogs dialogs = Dialogs::AtStart);
    // Destroys the main window first (its destruction saves the window placement), then the state.
    ~Program();

    ProgramState& state() { return m_state; }
    MainWindow& mainWindow() { return *m_mainWindow; }

private:
    Program() = default;

    ProgramState m_state;
    std::unique_ptr<MainWindow> m_mainWindow; // borrows m_state, so it is declared after it
};
