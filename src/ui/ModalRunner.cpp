#include "ui/ModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace {

// The active window, or, while the activation that followed an earlier dialog's close has not reached
// us yet (the active window is then that hidden dialog), the nearest visible window above it.
QWidget* windowToReturnTo() {
    QWidget* w = QApplication::activeWindow();
    while (w != nullptr && !w->isVisible()) {
        w = w->parentWidget();
    }
    return w != nullptr ? w->window() : nullptr;
}

} // namespace

int execModal(QDialog& dialog) {
    QPointer<QWidget> previous = windowToReturnTo();
    QPointer<QWidget> focus = QApplication::focusWidget();
    int result = dialog.exec();
    if (previous && previous->isVisible()) {
        previous->activateWindow();
        // The platform reports the activation later; the caller's next dialog or message must already
        // find this window active, or nothing hands the activation back after it closes.
        if (QApplication::activeWindow() != previous) {
            QApplication::setActiveWindow(previous);
        }
        if (focus && !QApplication::focusWidget()) {
            focus->setFocus(Qt::OtherFocusReason);
        }
    }
    return result;
}
