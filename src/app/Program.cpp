#include "app/Program.h"

#include "ui/MainWindow.h"

std::unique_ptr<Program> Program::start(const QStringList& arguments, Dialogs dialogs) {
    std::unique_ptr<Program> program(new Program);
    program->m_mainWindow = std::make_unique<MainWindow>(program->m_state, arguments);
    if (program->m_mainWindow->startupRefused()) {
        return nullptr;
    }
    if (dialogs == Dialogs::AtStart) {
        program->m_mainWindow->createDialogs();
    } else {
        program->m_mainWindow->createDialogsAfterFirstPaint();
    }
    return program;
}

Program::~Program() = default;
