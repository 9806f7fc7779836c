// The main window: sample number, value table, command buttons and log pane, over the program's state.
#pragma once

#include "base/DeferredOperator.h"
#include "base/Operator.h"
#include "ftp/FtpClient.h"
#include "report/ReportReader.h"
#include "report/ValueTableRows.h"
#include "ui/WindowPlacement.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class BackgroundRead;
class ValueTableWidget;
class FieldMappingDialog;
class LoginDialog;
class ChangePasswordDialog;
class UserMaintenanceDialog;
class PreviewDialog;
class JournalWindow;
class MappingOverview;
struct ProgramState;

class MainWindow : public QWidget, public Operator {
    Q_OBJECT
public:
    // Builds the window and runs its creation handler, which reads the state in from the configuration, the
    // mapping files and the report named by the command-line arguments (program name excluded, bytes as the
    // system gave them: the report is opened by exactly that name). The state outlives the window.
    // beforeControls runs once the first part of the handler has started the report's reading, before the window
    // asks for its first font (start-up chooses the fonts' stand-ins there).
    MainWindow(ProgramState& state, std::vector<std::string> arguments,
               const std::function<void()>& beforeControls = {});
    ~MainWindow() override;

    // True when start-up refused to run; the program then ends with exit code 1.
    bool startupRefused() const { return m_refused; }
    // The last steps of start-up, which the first sight of the window does not need: the log pane's font (unless a
    // line or the focus came first), the journal's start entry, then the four dialogs, hidden, in their fixed order,
    // and the preview dialog. Each happens once.
    void finishStart();
    // Leaves those steps until the window has been drawn for the first time, so that they do not keep the operator
    // waiting for it. A command that needs a dialog before then creates the dialogs at once, and any other journal
    // entry writes the start entry first.
    void finishStartAfterFirstPaint() { m_finishAfterFirstPaint = true; }

    // Operator
    void showNotice(const DisplayText& text) override;
    // Appends one line to the log pane and brings it into view.
    void appendLog(const DisplayText& line) override;

    // Whether the placement was restored and saved since.
    const WindowPlacement& placement() const { return m_placement; }

    // The connection the Transmit button uses; closed between commands.
    const FtpClient& ftpClient() const { return m_ftpClient; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    // Creates the dialogs unless they exist.
    void createDialogs();
    void layoutControls();
    // Gives the log pane its font, once. An empty pane that has no focus looks the same in any font, so the first
    // drawing goes without it (opening the font is a good part of the controls' cost); the font comes before the
    // pane's first line, its first focus, or the end of start-up, whichever is first.
    void setLogFont();
    void refuse(const DisplayText& message);
    // Takes the report read since startReadingReport into the state's sample, shows its sample number and fills
    // the value table with the rows worked out with it; the reader's log lines come first.
    void loadReport();
    // Starts reading the report on a worker thread, so that it is read while the controls are built.
    void startReadingReport(const std::string& path);
    // The sample's rows, marked as the mapping lists are now.
    ValueTableRows rowsOf(const std::shared_ptr<const Sample>& sample) const;

    // Event handlers; each runs inside runHandler. The creation handler comes in two parts: the placement, the
    // argument and configuration checks and the start of the report's reading before the controls exist; the
    // mapping files and the report once they do.
    bool onCreatedBeforeControls();
    void onCreatedWithControls();
    void onActivated();
    void onTransmitClicked();                       // MainWindowTransmit.cpp
    void onChangePasswordClicked();                 // MainWindowUsers.cpp
    void onUserMaintenanceClicked();                // MainWindowUsers.cpp
    void onValueTableCellClicked(int row, int col); // MainWindowFieldMapping.cpp
    void onPreviewClicked();                        // MainWindowPreview.cpp
    void onJournalClicked();                        // MainWindowJournal.cpp
    void onMappingsClicked();                       // MainWindowJournal.cpp

    // The administrator login that guards user maintenance and changes in the mapping overview: "admin" put into
    // the login dialog, the login check, the password emptied, the administrator test. True when all passed.
    bool loginAsAdministrator(); // MainWindowUsers.cpp
    // Marks column 0 of each component row as a fill of the table would: aqua when the component has a target
    // name in either list, the window colour otherwise.
    void markMappedRows();
    // Journals the start or a refusal to start.
    void journalStart(const std::string& reportPath);
    void journalStartRefusal(const std::string& message);

    // Made by createControls, after the first part of the creation handler.
    QLineEdit* m_sampleNumberEdit = nullptr;
    QPushButton* m_transmitButton = nullptr;
    QPushButton* m_changePasswordButton = nullptr;
    QPushButton* m_userMaintenanceButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_journalButton = nullptr;
    QPushButton* m_mappingsButton = nullptr;
    QGroupBox* m_sampleValuesGroup = nullptr;
    ValueTableWidget* m_valueTable = nullptr;
    QPlainTextEdit* m_logView = nullptr;

    // Created once by createDialogs and reused.
    FieldMappingDialog* m_fieldMappingDialog = nullptr;
    LoginDialog* m_loginDialog = nullptr;
    ChangePasswordDialog* m_changePasswordDialog = nullptr;
    UserMaintenanceDialog* m_userMaintenanceDialog = nullptr;
    PreviewDialog* m_previewDialog = nullptr;
    // Created on first use.
    JournalWindow* m_journalWindow = nullptr;
    MappingOverview* m_mappingOverview = nullptr;

    ProgramState& m_state;
    FtpClient m_ftpClient;
    WindowPlacement m_placement;
    std::vector<std::string> m_arguments;
    std::string m_reportPath;
    std::unique_ptr<BackgroundRead> m_reportRead;
    DeferredOperator m_readerLog; // the reader's log lines, for the log pane once the reading is over
    ReportLoad m_reportLoad;
    std::shared_ptr<Sample> m_reportSample;
    ValueTableRows m_reportRows; // its rows, worked out by the reading too
    std::exception_ptr m_rowsFailure;
    std::vector<DisplayText> m_earlyLog; // lines logged before the log pane exists
    bool m_refused = false;
    bool m_shownOnce = false;
    bool m_finishAfterFirstPaint = false;
    bool m_logFontSet = false;
};
