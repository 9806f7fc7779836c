// The running program: the state start-up reads in and the main window that shows it.
#pragma once

#include "state/ProgramState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainWindow;

class Program {
public:
    // When start-up's last steps run (the journal's start entry and the dialogs): at once, or once the main window
    // has been drawn for the first time.
    enum class Finish { AtStart, AfterFirstPaint };

    // Runs start-up: the main window with its creation handler, which reads the state in, then the journal's start
    // entry and the dialogs. The arguments are the command line's after the program name, bytes as the system gave
    // them. Returns nothing when start-up refused; the program then exits with code 1.
    // beforeControls runs once the report's reading has started, before the window asks for its first font.
    static std::unique_ptr<Program> start(const std::vector<std::string>& arguments, Finish finish = Finish::AtStart,
                                          const std::function<void()>& beforeControls = {});
    // Destroys the main window first (its destruction saves the window placement), then the state.
    ~Program();

    ProgramState& state() { return m_state; }
    MainWindow& mainWindow() { return *m_mainWindow; }

private:
    Program() = default;

    ProgramState m_state;
    std::unique_ptr<MainWindow> m_mainWindow; // borrows m_state, so it is declared after it
};
