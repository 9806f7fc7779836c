// VarloXfer: reads one analysis report and transmits the chosen values to the laboratory system.
#include "app/Startup.h"
#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::unique_ptr<MainWindow> form = startProgram(arguments);
    if (!form) {
        return 1;
    }
    form->show();
    int code = QApplication::exec();
    form.reset(); // destruction saves the window placement
    return code;
}
