/*
 * Builds the program state and the main window that borrows it, then runs start-up's last steps at
 * once or after the first paint.
 */
#include "app/Program.h"

#include "ui/MainWindow.h"

std::unique_ptr<Program> Program::start(const std::vector<std::string>& arguments, Finish finish,
                                        const std::function<void()>& beforeControls) {
    std::unique_ptr<Program> program(new Program);
    program->m_mainWindow = std::make_unique<MainWindow>(program->m_state, arguments, beforeControls);
    // A refused start-up returns nullptr, which destroys the partly built program and its window.
    if (program->m_mainWindow->startupRefused()) {
        return nullptr;
    }
    if (finish == Finish::AtStart) {
        program->m_mainWindow->finishStart();
    } else {
        program->m_mainWindow->finishStartAfterFirstPaint();
    }
    return program;
}

Program::~Program() = default;
