#include "ui/ModalDialog.h"

#include "ui/ActivationTracker.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"

ModalDialog::ModalDialog(QWidget* parent, const char* objectName, const QString& title, QSize size, Font font)
    : QDialog(parent) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    if (font == Font::Design) {
        setFont(designFont());
    }
    setFixedSize(size);
}

void ModalDialog::setActivationHandler(std::function<void()> handler) {
    m_activationHandler = std::move(handler);
}

bool ModalDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // Only a dialog with a handler asks: asking uses up the mark an error box leaves for the next activation.
    if (m_activationHandler && runsActivationHandler(this, event)) {
        runHandler(m_activationHandler);
    }
    return handled;
}

void ModalDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}
