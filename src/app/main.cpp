// VarloXfer: reads one analysis report and transmits the chosen values to the laboratory system.
#include "app/FontConfigPreload.h"
#include "app/FontStandIns.h"
#include "app/ImagePluginPreload.h"
#include "app/Program.h"
#include "ui/DesignFonts.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QScopeGuard>

#include <string>
#include <vector>

namespace {

std::vector<std::string> designFamilies() {
    std::vector<std::string> families;
    for (const QString& family : DesignFonts::families()) {
        families.push_back(family.toStdString());
    }
    return families;
}

} // namespace

int main(int argc, char* argv[]) {
    // Loading the fonts' configuration takes about as long as connecting to the display: the two run side by side.
    FontConfigPreload fontConfig(designFamilies());
    // The program's own arguments, counted and kept byte for byte before Qt could take one as an option of its
    // own ("-reverse", "-style fusion"). Qt sees the program name only and takes its platform choices from the
    // environment (QT_QPA_PLATFORM and the like).
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    char fallbackName[] = "VarloXfer";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    fontConfig.readQtFonts();
    const auto qtFontsRead = qScopeGuard([&fontConfig] { fontConfig.waitForQtFonts(); }); // before the application goes
    const ImagePluginPreload imagePlugins;
    // The journal's start entry and the dialogs come while the operator looks at the window, not before it appears.
    // The report's reading starts before the fonts: each design family that is not installed is then asked for by
    // the name of the family Qt's fallback would find for it, which the thread has searched meanwhile, so that Qt
    // finds it without a search of its own.
    std::unique_ptr<Program> program =
        Program::start(arguments, Program::Finish::AfterFirstPaint, [&fontConfig] { chooseFontStandIns(fontConfig); });
    if (!program) {
        return 1;
    }
    program->mainWindow().show();
    int code = QApplication::exec();
    program.reset(); // the main window's destruction saves the window placement
    return code;
}
