/*
 * Connects the main window's Transmit button to RunTransmitCommand. A local adapter exposes the
 * window's log, notices, login dialog, sample number field, Transmit button and busy cursor
 * through TransmitScreen. BtnFtpSendClick gathers the program-wide state into TransmitInputs for a
 * single run.
 */
#include "ui/TForm1.h"

#include "app/Paths.h"
#include "transfer/TransmitCommand.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/TPasswordDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The main window as the transmit command sees it.
class MainWindowTransmitScreen : public TransmitScreen {
public:
    explicit MainWindowTransmitScreen(TForm1& form) : m_form(form) {}

    void appendLog(const std::string& line) override { m_form.AppendLog(line); }
    void showNotice(const std::string& text) override { ShowNotice(text); }
    // Only an accepted login dialog counts as a login attempt.
    bool ShowLoginDialog() override { return ExecModal(*m_form.PasswordDlg) == QDialog::Accepted; }
    std::string LoginName() override { return EditText(m_form.PasswordDlg->edUser); }
    std::string LoginPassword() override { return EditText(m_form.PasswordDlg->Password); }
    void ClearLoginFields() override {
        m_form.PasswordDlg->edUser->clear();
        m_form.PasswordDlg->Password->clear();
    }
    std::string SampleNumberText() override { return EditText(m_form.edSampleNr); }
    void SetTransmitEnabled(bool enabled) override { m_form.BtnFtpSend->setEnabled(enabled); }
    void SetBusy(bool busy) override {
        if (busy) {
            // Qt stacks override cursors, so each SetBusy(true) needs a matching SetBusy(false)
            // before the normal cursor returns.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }

private:
    TForm1& m_form;
};

} // namespace

void TForm1::BtnFtpSendClick() {
    MainWindowTransmitScreen screen(*this);
    TransmitInputs in;
    // The pointer is null until a report has been loaded.
    in.Sample = CurrentSample.get();
    // The inputs point into the window's own members and are used only for the length of this
    // call.
    in.UserList = &UserList;
    in.FieldMap = &FieldMap;
    in.FieldMap2 = &FieldMap2;
    in.TransferFilePath = ExecutableDir() + "varlodata.dat";
    in.RemoteFileName = RemoteFileName;
    in.CopyToDir = CopyToDir;
    in.Ftp = &FtpClient;
    RunTransmitCommand(screen, in);
}
