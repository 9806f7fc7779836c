// The main window: sample number, value table, command buttons, log pane, and the program-wide state.
#pragma once

#include "base/Operator.h"
#include "base/ProfileFile.h"
#include "ftp/FtpClient.h"
#include "mapping/MappingList.h"
#include "report/Sample.h"
#include "ui/WindowPlacement.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ValueTableWidget;
class FieldMappingDialog;
class LoginDialog;
class ChangePasswordDialog;
class UserMaintenanceDialog;

class MainWindow : public QWidget, public Operator {
    Q_OBJECT
public:
    // Builds the window and runs its creation handler with the command-line arguments (program name excluded).
    explicit MainWindow(const QStringList& arguments);
    ~MainWindow() override;

    // True when start-up refused to run; the program then ends with exit code 1.
    bool startupRefused() const { return m_refused; }
    // Creates the four dialogs, hidden, in their fixed order.
    void createDialogs();

    // Operator
    void showNotice(const std::string& text) override;
    // Appends one line to the log pane and brings it into view.
    void appendLog(const std::string& line) override;

    // Whether the placement was restored and saved since.
    const WindowPlacement& placement() const { return m_placement; }

    // Program-wide state, set up by the creation handler and kept until the program ends.
    std::string ConfigFileName;
    std::unique_ptr<ProfileFile> ConfigIni;
    std::string remoteFileName;
    std::string copyToDir;
    std::vector<std::string> userList; // "name=password", in [users] order
    MappingList fieldMap;  // "Fields.txt"
    MappingList fieldMap2; // "Fields2.txt"
    std::unique_ptr<Sample> CurrentSample; // absent until loadReport

    class FtpClient FtpClient; // Host, Username and Password from [ftp]; Port 21

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void layoutControls();
    void refuse(const std::string& message);
    MappingList loadMapping(const char* fileName);
    // Reads the report into CurrentSample, shows its sample number and fills the value table.
    void loadReport(const std::string& path);
    // Shows CurrentSample's components in the value table, mapped names marked.
    void fillValueTable();

    // Event handlers; each runs inside runHandler.
    void onCreated();
    void onActivated();
    void onTransmitClicked();          // MainWindowTransmit.cpp
    void onChangePasswordClicked();    // MainWindowUsers.cpp
    void onUserMaintenanceClicked();   // MainWindowUsers.cpp
    void onValueTableCellClicked(int row, int col); // MainWindowFieldMapping.cpp

    QLineEdit* m_sampleNumberEdit;
    QPushButton* m_transmitButton;
    QPushButton* m_changePasswordButton;
    QPushButton* m_userMaintenanceButton;
    QGroupBox* m_sampleValuesGroup;
    ValueTableWidget* m_valueTable;
    QPlainTextEdit* m_logView;

    // Created once by createDialogs and reused.
    FieldMappingDialog* m_fieldMappingDialog = nullptr;
    LoginDialog* m_loginDialog = nullptr;
    ChangePasswordDialog* m_changePasswordDialog = nullptr;
    UserMaintenanceDialog* m_userMaintenanceDialog = nullptr;

    WindowPlacement m_placement;
    QStringList m_arguments;
    bool m_refused = false;
    bool m_shownOnce = false;
};
