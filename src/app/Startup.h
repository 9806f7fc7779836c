// The program entry's sequence: main window with formCreate, then the dialogs.
#pragma once

#include <QStringList>

#include <memory>

class MainWindow;

// Creates the main window (running formCreate) and, unless start-up refused, the dialogs.
// Returns nothing when start-up refused; the program then exits with code 1.
std::unique_ptr<MainWindow> startProgram(const QStringList& arguments);
