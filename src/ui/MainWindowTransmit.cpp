#include "ui/MainWindow.h"

#include "base/Paths.h"
#include "transfer/TransmitCommand.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"
#include "ui/LoginDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The main window as the transmit command sees it.
class MainWindowTransmitScreen : public TransmitScreen {
public:
    explicit MainWindowTransmitScreen(MainWindow& form) : m_form(form) {}

    void appendLog(const std::string& line) override { m_form.appendLog(line); }
    void showNotice(const std::string& text) override { showNoticeBox(text); }
    bool showLoginDialog() override { return execModal(*m_form.PasswordDlg) == QDialog::Accepted; }
    std::string loginName() override { return editText(m_form.PasswordDlg->edUser); }
    std::string loginPassword() override { return editText(m_form.PasswordDlg->password); }
    void clearLoginFields() override {
        m_form.PasswordDlg->edUser->clear();
        m_form.PasswordDlg->password->clear();
    }
    std::string sampleNumberText() override { return editText(m_form.edSampleNr); }
    void setTransmitEnabled(bool enabled) override { m_form.BtnFtpSend->setEnabled(enabled); }
    void setBusy(bool busy) override {
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }

private:
    MainWindow& m_form;
};

} // namespace

void MainWindow::btnFtpSendClick() {
    MainWindowTransmitScreen screen(*this);
    TransmitInputs in;
    in.sample = CurrentSample.get();
    in.userList = &userList;
    in.fieldMap = &fieldMap;
    in.fieldMap2 = &fieldMap2;
    in.transferFilePath = executableDir() + "varlodata.dat";
    in.remoteFileName = remoteFileName;
    in.copyToDir = copyToDir;
    in.ftp = &FtpClient;
    runTransmitCommand(screen, in);
}
