#include "ui/MainWindow.h"

#include "base/DeferredOperator.h"
#include "base/Paths.h"
#include "journal/JournalFile.h"
#include "report/ReportReader.h"
#include "report/ValueTableRows.h"
#include "state/ProgramState.h"
#include "ui/ActivationTracker.h"
#include "ui/BackgroundRead.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/CodePageText.h"
#include "ui/DesignFonts.h"
#include "ui/DialogControls.h"
#include "ui/FieldMappingDialog.h"
#include "ui/LoginDialog.h"
#include "ui/MessageBoxes.h"
#include "ui/PreviewDialog.h"
#include "ui/UserMaintenanceDialog.h"
#include "ui/ValueTableWidget.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <malloc.h>
#include <utility>

namespace {

// Design size of the client area; controls keep their distances to the anchored edges.
constexpr int DesignWidth = 588;
constexpr int DesignHeight = 575;
constexpr int LogHeight = 105;

} // namespace

MainWindow::MainWindow(ProgramState& state, std::vector<std::string> arguments,
                       const std::function<void()>& beforeControls)
    : m_state(state), m_placement(this), m_arguments(std::move(arguments)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Varlo Data Transfer"));
    resize(DesignWidth, DesignHeight);
    move(688, 324);
    // The report is read while the controls are built: the creation handler checks and starts that before them,
    // and goes on once they exist. Nothing it does before them is seen on the window, which is not shown yet.
    bool created = false;
    runHandler([&] { created = onCreatedBeforeControls(); });
    if (beforeControls) {
        beforeControls();
    }
    setFont(designFont());
    {
        // A line edit lays its (empty) text out in the application font before it takes the window's: while the
        // controls are made, the application font is the window's, so that no font is opened that nothing draws.
        // Nothing is told of either change: every control inherits the window's font, which does not change.
        const QFont applicationFont = QGuiApplication::font();
        QGuiApplication::setFont(font());
        auto restore = qScopeGuard([&] { QGuiApplication::setFont(applicationFont); });
        createControls();
    }
    layoutControls();
    if (created) {
        runHandler([this] { onCreatedWithControls(); });
    }
}

MainWindow::~MainWindow() {
    // The state, and its journal, outlive the window.
    if (m_state.journal) {
        m_state.journal->setReporter(nullptr);
    }
    // A refused start never showed the window: there is no placement worth keeping, and an unwritable
    // placement file must not add error boxes after the refusal.
    if (m_refused) {
        return;
    }
    // A save at destruction only when none followed the last restore.
    if (!m_placement.saved()) {
        runHandler([this] { m_placement.saveAtDestruction(); });
    }
    runHandler([this] { m_placement.save(); });
}

void MainWindow::createControls() {
    auto* sampleNumberLabel = new QLabel(QStringLiteral("Sample #"), this);
    sampleNumberLabel->setObjectName(QStringLiteral("Label1"));
    sampleNumberLabel->move(8, 8);
    sampleNumberLabel->adjustSize(); // fonts differ from the design's, so the label takes the width its text needs

    m_sampleNumberEdit = new QLineEdit(this);
    m_sampleNumberEdit->setObjectName(QStringLiteral("edSampleNr"));
    m_sampleNumberEdit->setGeometry(64, 0, 145, 21);

    m_transmitButton = new QPushButton(QStringLiteral("&Transmit"), this);
    m_transmitButton->setObjectName(QStringLiteral("BtnFtpSend"));
    m_transmitButton->setGeometry(224, 8, 73, 25);

    m_changePasswordButton = new QPushButton(QStringLiteral("Change &Password"), this);
    m_changePasswordButton->setObjectName(QStringLiteral("btnChangePwd"));
    m_changePasswordButton->setGeometry(312, 8, 97, 25);

    m_userMaintenanceButton = new QPushButton(QStringLiteral("&User maintenance"), this);
    m_userMaintenanceButton->setObjectName(QStringLiteral("btnMaintenance"));
    m_userMaintenanceButton->setGeometry(416, 8, 121, 25);

    // The design leaves 44 pixels right of User maintenance: the button ends 3 pixels before the window's edge.
    m_previewButton = new QPushButton(QStringLiteral("Pre&view"), this);
    m_previewButton->setObjectName(QStringLiteral("BtnPreview"));
    m_previewButton->setGeometry(544, 8, 41, 25);
    fitButtonText(m_previewButton);
    // Beyond the design width: they show once the window is wide enough; their shortcuts always work.
    m_journalButton = new QPushButton(QStringLiteral("&Journal"), this);
    m_journalButton->setObjectName(QStringLiteral("BtnJournal"));
    m_journalButton->setGeometry(592, 8, 65, 25);
    m_mappingsButton = new QPushButton(QStringLiteral("&Mappings"), this);
    m_mappingsButton->setObjectName(QStringLiteral("BtnMappings"));
    m_mappingsButton->setGeometry(664, 8, 73, 25);

    m_sampleValuesGroup = new QGroupBox(QStringLiteral("Sample values"), this);
    m_sampleValuesGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_valueTable = new ValueTableWidget(m_sampleValuesGroup);
    auto* frameLayout = new QVBoxLayout(m_sampleValuesGroup);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(m_valueTable);

    m_logView = new QPlainTextEdit(this);
    m_logView->setObjectName(QStringLiteral("Memo1"));
    m_logView->installEventFilter(this);
    m_logView->viewport()->installEventFilter(this);
    m_logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const DisplayText& line : std::exchange(m_earlyLog, {})) {
        appendLog(line);
    }

    // Tab order: Transmit, log pane, table, Change Password, User maintenance, sample number, Preview.
    setTabOrder(m_transmitButton, m_logView);
    setTabOrder(m_logView, m_valueTable);
    setTabOrder(m_valueTable, m_changePasswordButton);
    setTabOrder(m_changePasswordButton, m_userMaintenanceButton);
    setTabOrder(m_userMaintenanceButton, m_sampleNumberEdit);
    setTabOrder(m_sampleNumberEdit, m_previewButton);
    setTabOrder(m_previewButton, m_journalButton);
    setTabOrder(m_journalButton, m_mappingsButton);

    connect(m_transmitButton, &QPushButton::clicked, this, [this] { runHandler([this] { onTransmitClicked(); }); });
    connect(m_changePasswordButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { onChangePasswordClicked(); }); });
    connect(m_userMaintenanceButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { onUserMaintenanceClicked(); }); });
    connect(m_journalButton, &QPushButton::clicked, this, [this] { runHandler([this] { onJournalClicked(); }); });
    connect(m_mappingsButton, &QPushButton::clicked, this, [this] { runHandler([this] { onMappingsClicked(); }); });
    auto* journalShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), this);
    connect(journalShortcut, &QShortcut::activated, this, [this] { runHandler([this] { onJournalClicked(); }); });
    auto* mappingsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(mappingsShortcut, &QShortcut::activated, this, [this] { runHandler([this] { onMappingsClicked(); }); });
    connect(m_valueTable, &ValueTableWidget::gridCellClicked, this,
            [this](int row, int col) { runHandler([&] { onValueTableCellClicked(row, col); }); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { runHandler([this] { onPreviewClicked(); }); });
    auto* previewShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(previewShortcut, &QShortcut::activated, this, [this] { runHandler([this] { onPreviewClicked(); }); });
}

void MainWindow::layoutControls() {
    if (m_logView == nullptr) {
        return; // a placement restored before the controls exist; they are laid out when they come
    }
    const int w = width();
    const int h = height();
    m_sampleValuesGroup->setGeometry(14, 48, w - (DesignWidth - 556), h - (DesignHeight - 423));
    m_logView->setGeometry(0, h - LogHeight, w - (DesignWidth - 586), LogHeight);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void MainWindow::refuse(const DisplayText& message) {
    showNoticeBox(message);
    m_refused = true;
}

bool MainWindow::onCreatedBeforeControls() {
    m_placement.restore();
    m_state.openJournal(executableDir(), this);

    if (m_arguments.size() != 1) {
        journalStartRefusal("Program must be started with a filename as argument");
        refuse("Program must be started with a filename as argument");
        return false;
    }

    if (!m_state.openConfiguration(executableDir())) {
        journalStartRefusal("Could not open " + m_state.configFileName);
        refuse(DisplayText("Could not open ").appendFileName(m_state.configFileName));
        return false;
    }
    m_state.loadMappings(executableDir(), *this);
    // From here until loadReport the name collator and the mapping lists belong to the reading: nothing on this
    // thread may compare names or look a mapping up.
    startReadingReport(m_arguments.front());
    return true;
}

void MainWindow::onCreatedWithControls() {
    m_valueTable->setGridRowCount(20);

    // Also when the report reader fails: the program runs on all the same.
    auto journalAtEnd = qScopeGuard([&] { journalStart(m_reportPath); });
    loadReport();
}

void MainWindow::journalStart(const std::string& reportPath) {
    const JournalEvent event = startEvent(reportPath, editText(m_sampleNumberEdit));
    if (std::uncaught_exceptions() > 0) {
        m_state.journal->record(event); // an error box comes next and may stay up for a while
    } else {
        m_state.journal->recordLater(event); // written by finishStart, or before any other entry
    }
}

void MainWindow::journalStartRefusal(const std::string& message) {
    m_state.journal->record(startRefusedEvent(message, m_arguments));
}

void MainWindow::startReadingReport(const std::string& path) {
    m_reportPath = path;
    m_reportRead = std::make_unique<BackgroundRead>([this] {
        m_reportLoad = ::loadReport(m_reportPath, m_readerLog);
        m_reportSample = std::move(m_reportLoad.sample);
        // The rows and their marks too: they ask the collator, which is this thread's until the reading is over.
        if (m_reportLoad.opened) {
            try {
                m_reportRows = rowsOf(m_reportSample);
            } catch (...) {
                m_rowsFailure = std::current_exception();
            }
        }
    });
}

void MainWindow::loadReport() {
    // A large report takes a while: it is read away from the windows, so that a window can say so meanwhile.
    // Its log lines reach the log pane afterwards, in their order, before anything else happens.
    const std::unique_ptr<BackgroundRead> read = std::move(m_reportRead);
    try {
        read->finish(QFileInfo(QFile::decodeName(QByteArray::fromStdString(m_reportPath))).fileName(),
                     ReadingIndicatorDelay);
    } catch (...) {
        m_readerLog.replayTo(*this);
        throw;
    }
    m_readerLog.replayTo(*this);
    // The reading's buffers (the whole report, the unsorted names) are free again: their pages go back to the
    // system before the window's first drawing needs its own.
    malloc_trim(0);
    const ReportLoad load = std::move(m_reportLoad);
    m_state.currentSample = std::move(m_reportSample);
    if (load.sampleNumberText) {
        m_sampleNumberEdit->setText(fromCodePage(*load.sampleNumberText));
    }
    if (load.opened) {
        if (m_rowsFailure) {
            std::rethrow_exception(std::exchange(m_rowsFailure, nullptr));
        }
        m_valueTable->showRows(std::move(m_reportRows));
    }
}

ValueTableRows MainWindow::rowsOf(const std::shared_ptr<const Sample>& sample) const {
    return ValueTableRows(std::shared_ptr<const ComponentList>(sample, &sample->components), m_state.fieldMap,
                          m_state.fieldMap2);
}

void MainWindow::markMappedRows() {
    if (!m_state.currentSample) {
        return;
    }
    m_valueTable->markRows(rowsOf(m_state.currentSample));
}

void MainWindow::finishStart() {
    setLogFont();
    if (m_state.journal) {
        m_state.journal->writePending();
    }
    runHandler([this] { createDialogs(); });
}

void MainWindow::createDialogs() {
    if (m_fieldMappingDialog != nullptr) {
        return;
    }
    m_fieldMappingDialog = new FieldMappingDialog(this);
    m_loginDialog = new LoginDialog(this);
    m_changePasswordDialog = new ChangePasswordDialog(this);
    m_userMaintenanceDialog = new UserMaintenanceDialog(m_state, *this, m_ftpClient, this);
    m_previewDialog = new PreviewDialog(this);
    m_previewDialog->setRowSelector(
        [this](const std::string& name) { return m_valueTable->selectRowNamed(fromCodePage(name)); });
}

void MainWindow::showNotice(const DisplayText& text) {
    showNoticeBox(text);
}

void MainWindow::appendLog(const DisplayText& line) {
    if (m_logView == nullptr) {
        m_earlyLog.push_back(line); // a journal failure before the controls exist; shown when the pane comes
        return;
    }
    setLogFont();
    const QString text = displayString(line);
    QTextCursor cursor(m_logView->document());
    cursor.movePosition(QTextCursor::End);
    // Text the operator typed on the last line stays there; the new line starts below it.
    if (m_logView->document()->lastBlock().text().isEmpty()) {
        cursor.insertText(text + QLatin1Char('\n'));
    } else {
        cursor.insertText(QLatin1Char('\n') + text);
    }
    m_logView->setTextCursor(cursor);
    m_logView->ensureCursorVisible();
}

void MainWindow::setLogFont() {
    if (m_logFontSet) {
        return;
    }
    m_logFontSet = true;
    m_logView->setFont(DesignFonts::font(DesignFonts::fixed(), 8));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Before the pane draws a cursor or takes dropped text.
    if (m_logView != nullptr && (watched == m_logView || watched == m_logView->viewport()) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::DragEnter)) {
        setLogFont();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::onActivated() {
    m_logView->setFocus(Qt::ActiveWindowFocusReason);
    m_logView->ensureCursorVisible();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Paint && m_finishAfterFirstPaint) {
        // The window is drawn before its controls; the timer runs once all of it is on the screen.
        m_finishAfterFirstPaint = false;
        QTimer::singleShot(0, this, [this] { finishStart(); });
    }
    const bool handled = QWidget::event(event);
    if (runsActivationHandler(this, event)) {
        runHandler([this] { onActivated(); });
    }
    return handled;
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!m_shownOnce) {
        m_shownOnce = true;
        runHandler([this] { m_placement.restore(); });
    }
    QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    runHandler([this] { m_placement.save(); });
}
