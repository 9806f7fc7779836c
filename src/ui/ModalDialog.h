// The base of the program's dialogs: fixed size, centred on the screen, and an optional activation handler.
#pragma once

#include <QDialog>

#include <functional>

// Each dialog is created once at start-up and shown modally whenever it is needed.
class ModalDialog : public QDialog {
    Q_OBJECT
protected:
    // The font of the dialog's controls: the one the program's windows were drawn for, or the toolkit's default.
    enum class Font { Design, Default };

    ModalDialog(QWidget* parent, const char* objectName, const QString& title, QSize size, Font font);

    // Runs handler (inside runHandler) each time focus comes into the dialog from another of the program's
    // windows. A dialog without one leaves every activation alone.
    void setActivationHandler(std::function<void()> handler);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> m_activationHandler;
};
