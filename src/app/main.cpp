// VarloXfer: reads one analysis report and transmits the chosen values to the laboratory system.
#include "app/Program.h"
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // The journal's start entry and the dialogs come while the operator looks at the window, not before it appears.
    std::unique_ptr<Program> program = Program::start(arguments, Program::Finish::AfterFirstPaint);
    if (!program) {
        return 1;
    }
    program->mainWindow().show();
    int code = QApplication::exec();
    program.reset(); // the main window's destruction saves the window placement
    return code;
}
