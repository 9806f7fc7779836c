/*
 * Creates the main window and, if start-up was not refused, its dialogs.
 */
#include "app/Startup.h"

#include "ui/MainWindow.h"

std::unique_ptr<MainWindow> startProgram(const QStringList& arguments) {
    auto form = std::make_unique<MainWindow>(arguments);
    if (form->startupRefused()) {
        return nullptr;
    }
    form->createDialogs();
    return form;
}
