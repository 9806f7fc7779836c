#include "ui/MainWindow.h"

#include "state/Configuration.h"
#include "base/Paths.h"
#include "report/ReportReader.h"
#include "report/ValueTableRows.h"
#include "ui/ActivationTracker.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/FieldMappingDialog.h"
#include "ui/LoginDialog.h"
#include "ui/UserMaintenanceDialog.h"
#include "ui/ValueTableWidget.h"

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

MainWindow::MainWindow(const QStringList& arguments) : FormPlacement1(this), m_arguments(arguments) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varlo Data Transfer"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    createControls();
    resize(DesignWidth, DesignHeight);
    move(688, 324);
    layoutControls();
    runHandler([this] { formCreate(); });
}

MainWindow::~MainWindow() {
    // A refused start never showed the window: there is no placement worth keeping, and an unwritable
    // placement file must not add error boxes after the refusal.
    if (m_refused) {
        return;
    }
    // A save at destruction only when none followed the last restore.
    if (!FormPlacement1.saved()) {
        runHandler([this] { FormPlacement1.saveAtDestruction(); });
    }
    runHandler([this] { formDestroy(); });
}

void MainWindow::createControls() {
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
    ValueTable = new ValueTableWidget(GroupBox2);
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

    connect(BtnFtpSend, &QPushButton::clicked, this, [this] { runHandler([this] { btnFtpSendClick(); }); });
    connect(btnChangePwd, &QPushButton::clicked, this, [this] { runHandler([this] { btnChangePwdClick(); }); });
    connect(btnMaintenance, &QPushButton::clicked, this, [this] { runHandler([this] { btnMaintenanceClick(); }); });
    connect(ValueTable, &ValueTableWidget::gridCellClicked, this,
            [this](int row, int col) { runHandler([&] { valueTableClickCell(ValueTable, row, col); }); });
}

void MainWindow::layoutControls() {
    const int w = width();
    const int h = height();
    GroupBox2->setGeometry(14, 48, w - (DesignWidth - 556), h - (DesignHeight - 423));
    Memo1->setGeometry(0, h - LogHeight, w - (DesignWidth - 586), LogHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void MainWindow::refuse(const std::string& message) {
    showNoticeBox(message);
    m_refused = true;
}

void MainWindow::formCreate() {
    FormPlacement1.restore();

    if (m_arguments.size() != 1) {
        refuse("Program must be started with a filename as argument");
        return;
    }

    ConfigFileName = executableDir() + ConfigFileBaseName;
    ConfigIni = std::make_unique<ProfileFile>(ConfigFileName);
    if (!ConfigIni->sectionHasKeys("ftp")) {
        refuse("Could not open " + ConfigFileName);
        return;
    }

    FtpSettings ftp = readFtpSettings(*ConfigIni);
    FtpClient.host = ftp.host;
    FtpClient.username = ftp.username;
    FtpClient.password = ftp.password;
    remoteFileName = ftp.remoteFileName;
    copyToDir = ftp.copyToDir;

    userList = readUserEntries(*ConfigIni);

    fieldMap = loadMapping("Fields.txt");
    fieldMap2 = loadMapping("Fields2.txt");

    ValueTable->setGridRowCount(20);

    loadReport(QFile::encodeName(m_arguments.front()).toStdString());
}

void MainWindow::loadReport(const std::string& path) {
    std::string sampleNr = editText(edSampleNr);
    ReportLoad load = ::loadReport(path, *this, sampleNr);
    CurrentSample = std::move(load.sample);
    edSampleNr->setText(QString::fromLatin1(sampleNr));
    if (load.opened) {
        fillValueTable();
    }
}

void MainWindow::fillValueTable() {
    const std::vector<ValueTableRow> rows = buildValueTableRows(CurrentSample->components, fieldMap, fieldMap2);
    ValueTable->beginUpdate();
    auto resume = qScopeGuard([this] { ValueTable->endUpdate(); });
    ValueTable->clearNonFixed();
    // The header, one row per component, and one empty row at the end.
    ValueTable->setGridRowCount(ValueTable->fixedRows() + static_cast<int>(rows.size()) + 1);
    int r = ValueTable->fixedRows();
    for (const ValueTableRow& row : rows) {
        for (int col = 0; col < ValueTableWidget::ColumnCount; ++col) {
            ValueTable->setCell(col, r, QString::fromLatin1(row.Cells[static_cast<size_t>(col)]));
        }
        if (row.marked) {
            ValueTable->setCellColor(0, r, ValueTableWidget::Aqua);
        }
        ++r;
    }
}

// A missing file gives an empty list silently; one that exists but cannot be read is named in the log,
// and its list refuses to save over it.
MappingList MainWindow::loadMapping(const char* fileName) {
    const std::string path = executableDir() + fileName;
    MappingList list = MappingList::loadMappingFile(path);
    if (list.unreadable()) {
        appendLog(MappingList::unreadableLogLine(path));
    }
    return list;
}

void MainWindow::createDialogs() {
    OKRightDlg = new FieldMappingDialog(this);
    PasswordDlg = new LoginDialog(this);
    ChangePwdDlg = new ChangePasswordDialog(this);
    UserMaintenance = new UserMaintenanceDialog(this);
}

void MainWindow::showNotice(const std::string& text) {
    showNoticeBox(text);
}

void MainWindow::appendLog(const std::string& line) {
    const QString text = QString::fromLatin1(line);
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    // Text the operator typed on the last line stays there; the new line starts below it.
    if (Memo1->document()->lastBlock().text().isEmpty()) {
        cursor.insertText(text + QLatin1Char('\n'));
    } else {
        cursor.insertText(QLatin1Char('\n') + text);
    }
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

void MainWindow::formActivate() {
    Memo1->setFocus(Qt::ActiveWindowFocusReason);
    Memo1->ensureCursorVisible();
}

void MainWindow::formDestroy() {
    FormPlacement1.save();
}

bool MainWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (runsActivationHandler(this, event)) {
        runHandler([this] { formActivate(); });
    }
    return handled;
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!m_shownOnce) {
        m_shownOnce = true;
        runHandler([this] { FormPlacement1.restore(); });
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    runHandler([this] { FormPlacement1.save(); });
}
