// The main window: sample number, value table, command buttons, log pane, and the program-wide state.
#pragma once

#include "app/Operator.h"
#include "app/ProfileFile.h"
#include "ftp/FtpClient.h"
#include "mapping/MappingList.h"
#include "report/SampleModel.h"
#include "ui/FormPlacement.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TValueTable;
class TOKRightDlg;
class TPasswordDlg;
class TChangePwdDlg;
class TUserMaintenance;

class TForm1 : public QWidget, public Operator {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate with the command-line arguments (program name excluded).
    explicit TForm1(const QStringList& arguments);
    ~TForm1() override;

    // True when start-up refused to run; the program then ends with exit code 1.
    bool StartupRefused() const { return m_refused; }
    // Creates the four dialogs, hidden, in their fixed order.
    void CreateDialogs();

    // Operator
    void appendLog(const std::string& line) override { AppendLog(line); }
    void showNotice(const std::string& text) override;

    // Appends one line to the log pane and brings it into view.
    void AppendLog(const std::string& line);

    // Reads the report into CurrentSample, sets edSampleNr and fills the value table.
    void LoadReport(const std::string& path);
    // Shows CurrentSample's components in the value table, mapped names marked.
    void FillValueTable();

    // Event handlers; each runs inside RunHandler.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void BtnFtpSendClick();
    void btnChangePwdClick();
    void btnMaintenanceClick();
    void ValueTableClickCell(QObject* Sender, int ARow, int ACol);

    // Controls
    QLabel* Label1 = nullptr;
    QLineEdit* edSampleNr = nullptr;
    QPushButton* BtnFtpSend = nullptr;
    QPushButton* btnChangePwd = nullptr;
    QPushButton* btnMaintenance = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    TValueTable* ValueTable = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // Dialogs, created once by CreateDialogs and reused.
    TOKRightDlg* OKRightDlg = nullptr;
    TPasswordDlg* PasswordDlg = nullptr;
    TChangePwdDlg* ChangePwdDlg = nullptr;
    TUserMaintenance* UserMaintenance = nullptr;

    // Program-wide state, set up by FormCreate and kept until the program ends.
    std::string ConfigFileName;
    std::unique_ptr<ProfileFile> ConfigIni;
    std::string RemoteFileName;
    std::string CopyToDir;
    std::vector<std::string> UserList; // "name=password", in [users] order
    MappingList FieldMap;  // "Fields.txt"
    MappingList FieldMap2; // "Fields2.txt"
    std::unique_ptr<TOneSample> CurrentSample; // absent until LoadReport

    TFormPlacement FormPlacement1;
    class FtpClient FtpClient; // Host, Username and Password from [ftp]; Port 21

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void LayoutControls();
    void Refuse(const std::string& message);
    MappingList LoadMapping(const char* fileName);

    QStringList m_arguments;
    bool m_refused = false;
    bool m_shownOnce = false;
};
