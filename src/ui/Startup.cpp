/*
 * The dialogs are created only after FormCreate has run, and never for a refused start.
 */
#include "ui/Startup.h"

#include "ui/TForm1.h"

std::unique_ptr<TForm1> StartProgram(const QStringList& arguments) {
    auto form = std::make_unique<TForm1>(arguments);
    if (form->StartupRefused()) {
        return nullptr;
    }
    form->CreateDialogs();
    return form;
}
