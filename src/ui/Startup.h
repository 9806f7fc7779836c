// The program entry's sequence: main window with FormCreate, then the dialogs.
#pragma once

#include <QStringList>

#include <memory>

class TForm1;

// Creates the main window (running FormCreate) and, unless start-up refused, the dialogs.
// Returns nothing when start-up refused; the program then exits with code 1.
std::unique_ptr<TForm1> StartProgram(const QStringList& arguments);
