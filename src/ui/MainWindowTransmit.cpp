// The Transmit button: the transmit command, driven through the main window and the login dialog.
#include "ui/MainWindow.h"

#include "base/Paths.h"
#include "state/ProgramState.h"
#include "transfer/TransmitCommand.h"
#include "ui/DialogControls.h"
#include "ui/LoginDialog.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The main window as the transmit command sees it.
class MainWindowTransmitScreen : public TransmitScreen {
public:
    // Only references are held, so the window, login dialog, edit and button must outlive the
    // screen. onTransmitClicked keeps it on its stack for one runTransmitCommand call.
    MainWindowTransmitScreen(Operator& window, LoginDialog& login, const QLineEdit& sampleNumberEdit,
                             QPushButton& transmitButton)
        : m_window(window), m_login(login), m_sampleNumberEdit(sampleNumberEdit), m_transmitButton(transmitButton) {}

    // Log lines go through the window's Operator side, so the transmit command writes to the same
    // log pane as the rest of the window.
    void appendLog(const DisplayText& line) override { m_window.appendLog(line); }
    void showNotice(const DisplayText& text) override { showNoticeBox(text); }
    // Only OK counts as a login; Cancel or closing the dialog returns false.
    bool showLoginDialog() override { return execModal(m_login) == QDialog::Accepted; }
    std::string loginName() override { return m_login.loginName(); }
    std::string loginPassword() override { return m_login.password(); }
    void clearLoginFields() override { m_login.clearLoginFields(); }
    std::string sampleNumberText() override { return editText(&m_sampleNumberEdit); }
    void setTransmitEnabled(bool enabled) override { m_transmitButton.setEnabled(enabled); }
    // Qt stacks override cursors, so each setBusy(true) needs exactly one setBusy(false), or the
    // wait cursor stays.
    void setBusy(bool busy) override {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }

private:
    Operator& m_window;
    LoginDialog& m_login;
    const QLineEdit& m_sampleNumberEdit;
    QPushButton& m_transmitButton;
};

} // namespace

void MainWindow::onTransmitClicked() {
    createDialogs(); // a command may come before the first drawing
    // m_loginDialog is set only by createDialogs above; dereferencing it before that call would
    // follow a null pointer.
    MainWindowTransmitScreen screen(*this, *m_loginDialog, *m_sampleNumberEdit, *m_transmitButton);
    TransmitInputs in;
    // This is null when no sample is loaded; the command receives it as it is.
    in.sample = m_state.currentSample.get();
    in.userList = &m_state.userList;
    in.fieldMap = &m_state.fieldMap;
    in.fieldMap2 = &m_state.fieldMap2;
    // This is the same path the preview dialog names, so Preview and Transmit point at one
    // transfer file.
    in.transferFilePath = executableDir() + "varlodata.dat";
    in.settings = &m_state.ftp;
    in.ftp = &m_ftpClient;
    in.journal = m_state.journal.get();
    runTransmitCommand(screen, in);
}
