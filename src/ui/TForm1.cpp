/*
 * The main window. The constructor builds the controls at their design coordinates and runs
 * FormCreate, which restores the placement, reads the configuration, the user list and both
 * mapping files, and loads the report named by the single argument. Each failed start-up check
 * shows a notice and sets m_refused, and that flag stops the destructor from saving the placement.
 * Button clicks and table cell clicks each run through RunHandler. The placement is saved on every
 * close and again at destruction, unless a save has already followed the last restore.
 */
#include "ui/TForm1.h"

#include "app/Configuration.h"
#include "app/Paths.h"
#include "report/ReportReader.h"
#include "report/ValueTableRows.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/TChangePwdDlg.h"
#include "ui/TOKRightDlg.h"
#include "ui/TPasswordDlg.h"
#include "ui/TUserMaintenance.h"
#include "ui/TValueTable.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Design size of the client area; controls keep their distances to the anchored edges.
constexpr int DesignWidth = 588;
constexpr int DesignHeight = 575;
constexpr int LogHeight = 105;

} // namespace

TForm1::TForm1(const QStringList& arguments) : FormPlacement1(this), m_arguments(arguments) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varlo Data Transfer"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    CreateControls();
    resize(DesignWidth, DesignHeight);
    move(688, 324);
    LayoutControls();
    // FormCreate runs inside the constructor, so a refused start is already known when
    // construction returns.
    RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // A refused start never showed the window: there is no placement worth keeping, and an unwritable
    // placement file must not add error boxes after the refusal.
    if (m_refused) {
        return;
    }
    // A save at destruction only when none followed the last restore.
    if (!FormPlacement1.Saved()) {
        RunHandler([this] { FormPlacement1.SaveAtDestruction(); });
    }
    RunHandler([this] { FormDestroy(); });
}

void TForm1::CreateControls() {
    Label1 = new QLabel(QStringLiteral("Sample #"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->adjustSize(); // fonts differ from the design's, so the label takes the width its text needs

    edSampleNr = new QLineEdit(this);
    edSampleNr->setObjectName(QStringLiteral("edSampleNr"));
    edSampleNr->setGeometry(64, 0, 145, 21);

    BtnFtpSend = new QPushButton(QStringLiteral("&Transmit"), this);
    BtnFtpSend->setObjectName(QStringLiteral("BtnFtpSend"));
    BtnFtpSend->setGeometry(224, 8, 73, 25);

    btnChangePwd = new QPushButton(QStringLiteral("Change &Password"), this);
    btnChangePwd->setObjectName(QStringLiteral("btnChangePwd"));
    btnChangePwd->setGeometry(312, 8, 97, 25);

    btnMaintenance = new QPushButton(QStringLiteral("&User maintenance"), this);
    btnMaintenance->setObjectName(QStringLiteral("btnMaintenance"));
    btnMaintenance->setGeometry(416, 8, 121, 25);

    GroupBox2 = new QGroupBox(QStringLiteral("Sample values"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ValueTable = new TValueTable(GroupBox2);
    auto* frameLayout = new QVBoxLayout(GroupBox2);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(ValueTable);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFont(QStringLiteral("Courier New"), 8));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Tab order: Transmit, log pane, table, Change Password, User maintenance, sample number.
    setTabOrder(BtnFtpSend, Memo1);
    setTabOrder(Memo1, ValueTable);
    setTabOrder(ValueTable, btnChangePwd);
    setTabOrder(btnChangePwd, btnMaintenance);
    setTabOrder(btnMaintenance, edSampleNr);

    connect(BtnFtpSend, &QPushButton::clicked, this, [this] { RunHandler([this] { BtnFtpSendClick(); }); });
    connect(btnChangePwd, &QPushButton::clicked, this, [this] { RunHandler([this] { btnChangePwdClick(); }); });
    connect(btnMaintenance, &QPushButton::clicked, this, [this] { RunHandler([this] { btnMaintenanceClick(); }); });
    connect(ValueTable, &TValueTable::CellClicked, this,
            [this](int row, int col) { RunHandler([&] { ValueTableClickCell(ValueTable, row, col); }); });
}

void TForm1::LayoutControls() {
    const int w = width();
    const int h = height();
    // The distances to the right and bottom edges stay as designed: at 588×575 the frame is 556
    // wide and 423 high, and a window 100 pixels wider gives a frame 656 wide.
    GroupBox2->setGeometry(14, 48, w - (DesignWidth - 556), h - (DesignHeight - 423));
    // The log pane stays LogHeight tall against the bottom edge and is 2 pixels narrower than the
    // window.
    Memo1->setGeometry(0, h - LogHeight, w - (DesignWidth - 586), LogHeight);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

void TForm1::Refuse(const std::string& message) {
    // The notice is shown first; the flag then tells the destructor that nothing is saved for this
    // run.
    ShowNotice(message);
    m_refused = true;
}

void TForm1::FormCreate() {
    FormPlacement1.Restore();

    // Exactly one argument, the report file, is accepted; none or two refuse the start.
    if (m_arguments.size() != 1) {
        Refuse("Program must be started with a filename as argument");
        return;
    }

    ConfigFileName = ExecutableDir() + ConfigFileBaseName;
    ConfigIni = std::make_unique<ProfileFile>(ConfigFileName);
    // Start-up needs keys in the ftp section; otherwise the notice names the configuration path.
    if (!ConfigIni->SectionHasKeys("ftp")) {
        Refuse("Could not open " + ConfigFileName);
        return;
    }

    FtpSettings ftp = ReadFtpSettings(*ConfigIni);
    FtpClient.Host = ftp.Host;
    FtpClient.Username = ftp.Username;
    FtpClient.Password = ftp.Password;
    RemoteFileName = ftp.RemoteFileName;
    CopyToDir = ftp.CopyToDir;

    UserList = ReadUserEntries(*ConfigIni);

    // Both mapping lists are loaded before the report, because FillValueTable maps components
    // through them.
    FieldMap = LoadMapping("Fields.txt");
    FieldMap2 = LoadMapping("Fields2.txt");

    // The table gets 20 rows before any report loads; FillValueTable sets its own count when a
    // report opens.
    ValueTable->SetRowCount(20);

    LoadReport(QFile::encodeName(m_arguments.front()).toStdString());
}

void TForm1::LoadReport(const std::string& path) {
    // The current sample number goes in and may come back changed; the field then shows whatever
    // the reader left, whether the report opened or not.
    std::string sampleNr = EditText(edSampleNr);
    ReportLoad load = ::LoadReport(path, *this, sampleNr);
    CurrentSample = std::move(load.Sample);
    edSampleNr->setText(QString::fromLatin1(sampleNr));
    if (load.Opened) {
        // Only an opened report fills the table, so a failed open leaves the 20 empty rows.
        FillValueTable();
    }
}

void TForm1::FillValueTable() {
    const std::vector<ValueTableRow> rows = BuildValueTableRows(CurrentSample->Components, FieldMap, FieldMap2);
    ValueTable->BeginUpdate();
    // EndUpdate runs even when filling throws, so the table is not left in update mode.
    auto resume = qScopeGuard([this] { ValueTable->EndUpdate(); });
    ValueTable->ClearNonFixed();
    // The header, one row per component, and one empty row at the end.
    ValueTable->SetRowCount(ValueTable->FixedRows() + static_cast<int>(rows.size()) + 1);
    // Filling starts under the fixed rows: with one fixed row and 5 components the count is 7,
    // rows 1 to 5 are filled and row 6 stays empty.
    int r = ValueTable->FixedRows();
    for (const ValueTableRow& row : rows) {
        for (int col = 0; col < TValueTable::ColumnCount; ++col) {
            ValueTable->SetCell(col, r, QString::fromLatin1(row.Cells[static_cast<size_t>(col)]));
        }
        if (row.Marked) {
            ValueTable->SetCellColor(0, r, TValueTable::Aqua);
        }
        ++r;
    }
}

// A missing file gives an empty list silently; one that exists but cannot be read is named in the log,
// and its list refuses to save over it.
MappingList TForm1::LoadMapping(const char* fileName) {
    const std::string path = ExecutableDir() + fileName;
    MappingList list = MappingList::LoadMappingFile(path);
    if (list.Unreadable()) {
        AppendLog(MappingList::UnreadableLogLine(path));
    }
    return list;
}

void TForm1::CreateDialogs() {
    // Created only after FormCreate accepted the start, each with this form as its parent.
    OKRightDlg = new TOKRightDlg(this);
    PasswordDlg = new TPasswordDlg(this);
    ChangePwdDlg = new TChangePwdDlg(this);
    UserMaintenance = new TUserMaintenance(this);
}

void TForm1::showNotice(const std::string& text) {
    ShowNotice(text);
}

void TForm1::AppendLog(const std::string& line) {
    const QString text = QString::fromLatin1(line);
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    // Text the operator typed on the last line stays there; the new line starts below it.
    if (Memo1->document()->lastBlock().text().isEmpty()) {
        // A log whose last line is empty takes "line\n"; a log ending in "abc" becomes
        // "abc\nline".
        cursor.insertText(text + QLatin1Char('\n'));
    } else {
        cursor.insertText(QLatin1Char('\n') + text);
    }
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

void TForm1::FormActivate() {
    // On activation, focus goes to the log pane and the view scrolls back to its cursor.
    Memo1->setFocus(Qt::ActiveWindowFocusReason);
    Memo1->ensureCursorVisible();
}

void TForm1::FormDestroy() {
    FormPlacement1.Save();
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (RunsActivationHandler(this, event)) {
        RunHandler([this] { FormActivate(); });
    }
    return handled;
}

void TForm1::showEvent(QShowEvent* event) {
    // The placement is restored on the first show only; later shows keep wherever the window is.
    if (!m_shownOnce) {
        m_shownOnce = true;
        RunHandler([this] { FormPlacement1.Restore(); });
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing is never refused, and the placement is saved on every close.
    event->accept();
    RunHandler([this] { FormPlacement1.Save(); });
}
