// VarloXfer: reads one analysis report and transmits the chosen values to the laboratory system.
#include "ui/Startup.h"
#include "ui/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::unique_ptr<TForm1> form = StartProgram(arguments);
    if (!form) {
        return 1;
    }
    form->show();
    int code = QApplication::exec();
    form.reset(); // destruction saves the window placement
    return code;
}
