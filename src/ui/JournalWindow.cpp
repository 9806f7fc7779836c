/*
 * Shows the journal file at m_path as a filterable table, reading it anew each time the window is
 * shown or Reload is clicked. reload() fills m_lines, then applyFilters() rebuilds m_shown,
 * pointers into m_lines in reverse file order that match the filter, and refills the table from
 * them; selection, Verify, Export and the status counts work from m_shown or m_lines. Because
 * m_shown points into m_lines, every change to m_lines is followed by applyFilters() before
 * m_shown is read again. Each signal handler runs through runHandler, and updateStatus rebuilds
 * the status label whole.
 */
#include "ui/JournalWindow.h"

#include "base/Error.h"
#include "journal/JournalCsv.h"
#include "journal/JournalFile.h"
#include "journal/JournalFilter.h"
#include "journal/JournalView.h"
#include "ui/DesignFonts.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLineEdit* filterEdit(QWidget* parent, const char* objectName, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setPlaceholderText(placeholder);
    edit->setClearButtonEnabled(true);
    return edit;
}

// Not auto-default, so a focused button does not become the dialog's default and Enter in a filter
// edit presses none of them.
QPushButton* button(QWidget* parent, const char* objectName, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

// The order matches the header labels and the cells array in applyFilters; ColumnCount, last, is
// the number of columns, six.
enum Column { LineColumn, TimeColumn, KindColumn, UserColumn, SampleColumn, SummaryColumn, ColumnCount };

} // namespace

JournalWindow::JournalWindow(QWidget* parent, std::string journalPath, const JournalFile* writer)
    : QDialog(parent), m_path(std::move(journalPath)), m_writer(writer) {
    setObjectName(QStringLiteral("JournalWindow"));
    setWindowTitle(QStringLiteral("Journal"));
    setSizeGripEnabled(true);

    m_sampleEdit = filterEdit(this, "edJournalSample", QStringLiteral("any"));
    m_fromEdit = filterEdit(this, "edJournalFrom", QStringLiteral("YYYY-MM-DD"));
    m_toEdit = filterEdit(this, "edJournalTo", QStringLiteral("YYYY-MM-DD"));
    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("cbJournalKind"));
    // Each item's data is the filter value: empty for all kinds, else the kind's text, so the
    // shown caption never reaches the filter.
    m_kindBox->addItem(QStringLiteral("All kinds"), QString());
    for (const std::string& kind : journalKinds()) {
        m_kindBox->addItem(utf8(kind), utf8(kind));
    }

    auto* filters = new QHBoxLayout;
    const auto addLabelled = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        // The buddy makes the caption's & letter move focus to the field; for "Sample &#" that
        // letter is #.
        label->setBuddy(field);
        filters->addWidget(label);
        filters->addWidget(field);
    };
    addLabelled(QStringLiteral("Sample &#"), m_sampleEdit);
    addLabelled(QStringLiteral("&From"), m_fromEdit);
    addLabelled(QStringLiteral("T&o"), m_toEdit);
    addLabelled(QStringLiteral("&Kind"), m_kindBox);
    filters->addStretch();

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("journalTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Time"), QStringLiteral("Kind"),
                                        QStringLiteral("User"), QStringLiteral("Sample #"), QStringLiteral("What")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are display only; one whole row at a time is selected, and that selection drives
    // showEntry().
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);

    m_entryView = new QPlainTextEdit(this);
    m_entryView->setObjectName(QStringLiteral("journalEntry"));
    m_entryView->setReadOnly(true);
    m_entryView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_entryView->setFont(DesignFonts::font(DesignFonts::fixed(), 8));

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_entryView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("journalStatus"));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_verifyButton = button(this, "btnVerifyJournal", QStringLiteral("&Verify"));
    m_exportButton = button(this, "btnExportJournal", QStringLiteral("&Export CSV..."));
    m_reloadButton = button(this, "btnReloadJournal", QStringLiteral("&Reload"));
    m_closeButton = button(this, "btnCloseJournal", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_verifyButton);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_reloadButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_statusLabel);
    layout->addLayout(buttons);

    m_table->setColumnWidth(LineColumn, 50);
    m_table->setColumnWidth(TimeColumn, 190);
    m_table->setColumnWidth(KindColumn, 110);
    m_table->setColumnWidth(UserColumn, 70);
    m_table->setColumnWidth(SampleColumn, 70);
    resize(860, 560);

    for (QLineEdit* edit : {m_sampleEdit, m_fromEdit, m_toEdit}) {
        // Every keystroke refilters, so a date still being typed shows its problem sentence until
        // it is complete.
        connect(edit, &QLineEdit::textChanged, this, [this] { runHandler([this] { applyFilters(); }); });
    }
    connect(m_kindBox, &QComboBox::currentIndexChanged, this, [this] { runHandler([this] { applyFilters(); }); });
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { runHandler([this] { showEntry(); }); });
    connect(m_verifyButton, &QPushButton::clicked, this, [this] { runHandler([this] { verifyChain(); }); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { runHandler([this] { exportCsvClick(); }); });
    connect(m_reloadButton, &QPushButton::clicked, this, [this] { runHandler([this] { reload(); }); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void JournalWindow::showEvent(QShowEvent* event) {
    // Read before the base show so the table is full when the window appears, with what was
    // written since it was last shown.
    runHandler([this] { reload(); });
    QDialog::showEvent(event);
}

void JournalWindow::reload() {
    // Cleared first so a read that now succeeds drops the earlier error from the status.
    m_readError.clear();
    try {
        m_lines = readJournal(m_path);
    } catch (const std::exception& e) {
        // On failure the lines are emptied, so the table empties too rather than showing the last
        // good read.
        m_lines.clear();
        m_readError = QString::fromLocal8Bit(e.what());
    }
    // Needed after every read: m_shown still points into the lines just replaced.
    applyFilters();
}

void JournalWindow::applyFilters() {
    JournalFilter filter;
    filter.sampleNumber = m_sampleEdit->text().trimmed().toStdString();
    filter.kind = m_kindBox->currentData().toString().toStdString();
    QStringList problems;
    // An empty edit leaves the bound unset; text that isJournalDate rejects is left out of the
    // filter and adds a problem sentence instead of stopping the filtering.
    const auto date = [&](QLineEdit* edit, std::string& bound, const QString& name) {
        const std::string text = edit->text().trimmed().toStdString();
        if (text.empty()) {
            return;
        }
        if (isJournalDate(text)) {
            bound = text;
        } else {
            problems << QStringLiteral("The %1 date is not a date written YYYY-MM-DD; it is not used.").arg(name);
        }
    };
    date(m_fromEdit, filter.fromDate, QStringLiteral("From"));
    date(m_toEdit, filter.toDate, QStringLiteral("To"));

    m_shown.clear();
    // Walking backwards puts the file's last line at the top of the table.
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        if (journalLineMatches(*it, filter)) {
            m_shown.push_back(&*it);
        }
    }
    m_table->setUpdatesEnabled(false);
    // clearContents deletes the old items; the row count then matches m_shown, so row r shows
    // m_shown[r].
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (size_t r = 0; r < m_shown.size(); ++r) {
        const JournalRowTexts texts = journalRowTexts(*m_shown[r]);
        const std::string* cells[ColumnCount] = {&texts.line, &texts.time,         &texts.kind,
                                                 &texts.user, &texts.sampleNumber, &texts.summary};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(utf8(*cells[c]));
            if (c == LineColumn) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_table->setItem(static_cast<int>(r), c, item);
        }
    }
    m_table->setUpdatesEnabled(true);
    // The details pane could still show an entry no longer in the table, so it is emptied; a new
    // selection fills it again.
    m_entryView->clear();
    // The date problems ride along as the status's extra part; with none the status holds counts
    // only.
    updateStatus(problems.join(QLatin1Char(' ')));
}

void JournalWindow::showEntry() {
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty()) {
        m_entryView->clear();
        return;
    }
    const int row = selected.front()->row();
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size()) {
        return;
    }
    m_entryView->setPlainText(utf8(journalEntryDetails(*m_shown[static_cast<size_t>(row)])));
}

void JournalWindow::updateStatus(const QString& extra) {
    QStringList parts;
    if (!m_readError.isEmpty()) {
        // A read error replaces the line counts, which would both be 0.
        parts << QStringLiteral("The journal cannot be read: %1").arg(m_readError);
    } else {
        parts << QStringLiteral("%1 of %2 lines shown from %3.")
                     .arg(m_shown.size())
                     .arg(m_lines.size())
                     .arg(QFile::decodeName(QByteArray::fromStdString(m_path)));
    }
    // Shown only for a writer with unwritten events; while it is not failing, the note says it is
    // being written again.
    if (m_writer != nullptr && m_writer->unwrittenCount() > 0) {
        parts << QStringLiteral("%1 event(s) of this run could not be written to the journal%2: %3.")
                     .arg(m_writer->unwrittenCount())
                     .arg(m_writer->failing() ? QString() : QStringLiteral(" (it is written again now)"))
                     .arg(QString::fromLocal8Bit(m_writer->lastError()));
    }
    if (!extra.isEmpty()) {
        parts << extra;
    }
    // Each call replaces the whole text, so an extra message lasts until the next call.
    m_statusLabel->setText(parts.join(QLatin1Char('\n')));
}

void JournalWindow::verifyChain() {
    // The chain is checked over every line read, not only those the filters show.
    const std::vector<ChainBreak> breaks = verifyJournalChain(m_lines);
    updateStatus(utf8(journalCheckSummary(breaks, m_lines.size())));
    if (breaks.empty()) {
        return;
    }
    // The first break is selected only when the filters show its line; the selection then fills
    // the details pane through showEntry().
    for (size_t r = 0; r < m_shown.size(); ++r) {
        if (m_shown[r]->number == breaks.front().line) {
            m_table->selectRow(static_cast<int>(r));
            m_table->scrollToItem(m_table->item(static_cast<int>(r), 0));
            break;
        }
    }
}

void JournalWindow::exportCsvClick() {
    QFileDialog dialog(this, QStringLiteral("Export journal entries"), QString(),
                       QStringLiteral("CSV files (*.csv);;All files (*)"));
    dialog.setObjectName(QStringLiteral("JournalExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(QStringLiteral("VarloXfer-journal.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    exportCsv(dialog.selectedFiles().front());
}

bool JournalWindow::exportCsv(const QString& path) {
    const std::string bytes = journalCsv(m_shown);
    QFile file(path);
    // A short write or a failed flush counts as a failure too, reported with the file's error
    // text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        updateStatus(QStringLiteral("Could not save %1: %2").arg(path, file.errorString()));
        return false;
    }
    file.close();
    updateStatus(QStringLiteral("%1 entries exported to %2.").arg(m_shown.size()).arg(path));
    return true;
}

// The journal line numbers of the table's rows, top to bottom.
std::vector<size_t> JournalWindow::shownLines() const {
    std::vector<size_t> lines;
    for (const JournalLine* line : m_shown) {
        lines.push_back(line->number);
    }
    return lines;
}
