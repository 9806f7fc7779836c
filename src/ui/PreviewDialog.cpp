/*
 * Shows one TransmitPreview in a resizable dialog. showPreview fills the verdict, the counts, one
 * table row per record and one list entry per warning, and keeps its own copy of the record bytes
 * and the transfer file's path. Copy and Save as later work only from that kept copy, so they
 * always give what the last showPreview received. Clicking a warning hands that warning's stored
 * component names back through the row selector set from outside. Each button and each list click
 * runs inside runHandler, so an error becomes an error box and the dialog stays open.
 */
#include "ui/PreviewDialog.h"

#include "ui/CodePageText.h"

#include "preview/RecordsFile.h"
#include "report/ValueTableRows.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The core's code-page text as screen text.
QString text(const std::string& bytes) {
    return fromCodePage(bytes);
}

QString text(const DisplayText& message) {
    return displayString(message);
}

// Expands the three known kind letters into a caption that still begins with the letter; any other
// letter is shown alone, so 'X' gives "X".
QString kindText(char kind) {
    switch (kind) {
    case 'W':
        return QStringLiteral("W weight");
    case 'L':
        return QStringLiteral("L volume");
    case 'B':
        return QStringLiteral("B oxygen");
    default:
        return QString(QLatin1Char(kind));
    }
}

// The system's fixed-pitch font, hinted as monospace so that a fallback font is also fixed-pitch,
// for the columns that show record characters.
QFont recordFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

PreviewDialog::PreviewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewDlg"));
    setWindowTitle(QStringLiteral("Transmit preview"));
    setModal(true);
    // Only a starting size: unlike the fixed-size dialogs, the operator can enlarge this one.
    resize(760, 560);

    m_verdictLabel = new QLabel(this);
    m_verdictLabel->setObjectName(QStringLiteral("LblVerdict"));
    m_verdictLabel->setWordWrap(true);
    QFont bold = m_verdictLabel->font();
    bold.setBold(true);
    m_verdictLabel->setFont(bold);

    m_countsLabel = new QLabel(this);
    m_countsLabel->setObjectName(QStringLiteral("LblCounts"));
    m_countsLabel->setWordWrap(true);

    m_recordTable = new QTableWidget(0, ColumnCount, this);
    m_recordTable->setObjectName(QStringLiteral("RecordTable"));
    m_recordTable->setHorizontalHeaderLabels({QStringLiteral("Record"), QStringLiteral("Component"),
                                              QStringLiteral("List"), QStringLiteral("Target"), QStringLiteral("Kind"),
                                              QStringLiteral("Sign"), QStringLiteral("Value"), QStringLiteral("Tag")});
    m_recordTable->verticalHeader()->setVisible(false);
    m_recordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_recordTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_recordTable->setWordWrap(false);
    m_recordTable->horizontalHeader()->setStretchLastSection(true);
    m_recordTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the same height, one text line plus 6 pixels, so a 13-pixel line gives
    // 19-pixel rows.
    m_recordTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // PreviewOperatorTag is what the records hold in the tag's place; the note names it so the
    // operator does not take it for a real tag.
    m_tagNoteLabel = new QLabel(
        QStringLiteral("The operator tag is known only after the login, so the records show %1 in its place.")
            .arg(QLatin1String(PreviewOperatorTag)),
        this);
    m_tagNoteLabel->setObjectName(QStringLiteral("LblTagNote"));
    m_tagNoteLabel->setWordWrap(true);

    m_warningsLabel = new QLabel(this);
    m_warningsLabel->setObjectName(QStringLiteral("LblWarnings"));
    m_warningList = new QListWidget(this);
    m_warningList->setObjectName(QStringLiteral("lbWarnings"));
    m_warningList->setWordWrap(true);
    m_warningList->setSpacing(2);

    m_copyButton = new QPushButton(QStringLiteral("&Copy"), this);
    m_copyButton->setObjectName(QStringLiteral("BtnCopy"));
    m_saveButton = new QPushButton(QStringLiteral("&Save as..."), this);
    m_saveButton->setObjectName(QStringLiteral("BtnSaveAs"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("BtnClose"));
    m_closeButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copyButton);
    buttons->addWidget(m_saveButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_verdictLabel);
    layout->addWidget(m_countsLabel);
    // Stretch factors 3 and 2 share any extra height between the table and the warning list, the
    // table taking three parts of every five.
    layout->addWidget(m_recordTable, 3);
    layout->addWidget(m_tagNoteLabel);
    layout->addWidget(m_warningsLabel);
    layout->addWidget(m_warningList, 2);
    layout->addLayout(buttons);

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Each action runs through runHandler, so a failing copy or save shows an error box instead of
    // leaving Qt's event loop.
    connect(m_copyButton, &QPushButton::clicked, this, [this] { runHandler([this] { copyRecords(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { runHandler([this] { saveRecordsAs(); }); });
    connect(m_warningList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { runHandler([this, item] { warningClicked(item); }); });
}

void PreviewDialog::showPreview(const TransmitPreview& preview, const std::string& transferFilePath) {
    // Kept so that Copy and Save as still have the bytes after the caller's preview object is
    // gone.
    m_fileBytes = preview.fileBytes;
    m_transferFilePath = transferFilePath;

    m_verdictLabel->setText(text(preview.verdictText));
    m_countsLabel->setText(QStringLiteral("Components in the report: %1.  Mapped: %2 in Fields.txt, %3 in "
                                          "Fields2.txt.  Records: %4.  Values refused: %5.")
                               .arg(preview.componentCount)
                               .arg(preview.mappedInFieldMap)
                               .arg(preview.mappedInFieldMap2)
                               .arg(preview.records.size())
                               .arg(preview.refusedCount));

    const QFont fixed = recordFont();
    // The row count is set before filling, so rows left from an earlier, longer preview are cut;
    // setItem replaces, and deletes, any item still in a reused cell.
    m_recordTable->setRowCount(static_cast<int>(preview.records.size()));
    int row = 0;
    for (const PreviewRecord& record : preview.records) {
        // One string per column, in the Column enum's order, so cells[col] lands under the
        // matching header.
        const QString cells[ColumnCount] = {
            text(record.text),
            text(record.component),
            QLatin1String(record.secondList ? "Fields2.txt" : "Fields.txt"),
            text(record.target),
            kindText(record.kind),
            QString(QLatin1Char(record.sign)),
            text(formatTableValue(record.value)),
            text(record.operatorTag),
        };
        for (int col = 0; col < ColumnCount; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // The columns that hold the record's own characters keep them aligned.
            if (col == RecordColumn || col == TargetColumn || col == TagColumn) {
                item->setFont(fixed);
            }
            if (col == ValueColumn) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            m_recordTable->setItem(row, col, item);
        }
        ++row;
    }
    // Sized after every item is in, so each column fits its widest cell; the last one still
    // stretches to the edge.
    m_recordTable->resizeColumnsToContents();

    // Cleared before refilling, so warnings from an earlier preview do not stay in the list.
    m_warningList->clear();
    for (const PreviewWarning& warning : preview.warnings) {
        auto* item = new QListWidgetItem(text(warning.text), m_warningList);
        QStringList rows;
        for (const std::string& name : warning.rows) {
            rows << text(name);
        }
        // The component names ride on the item under Qt::UserRole for warningClicked; a warning
        // without names gets an empty list and no tooltip.
        item->setData(Qt::UserRole, rows);
        if (!rows.isEmpty()) {
            item->setToolTip(QStringLiteral("Rows: ") + rows.join(QStringLiteral(", ")));
        }
    }
    m_warningsLabel->setText(preview.warnings.empty()
                                 ? QStringLiteral("Warnings: none.")
                                 : QStringLiteral("Warnings: %1. Click one to select its row in the value table.")
                                       .arg(preview.warnings.size()));
    // With no record bytes there is nothing to copy or save, so both buttons are greyed.
    m_copyButton->setEnabled(!m_fileBytes.empty());
    m_saveButton->setEnabled(!m_fileBytes.empty());
}

void PreviewDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void PreviewDialog::copyRecords() {
    // The kept bytes are converted from the code page, so the clipboard holds the same characters
    // the saved file would.
    QApplication::clipboard()->setText(text(m_fileBytes));
}

void PreviewDialog::saveRecordsAs() {
    QFileDialog dialog(this, QStringLiteral("Save records as"));
    dialog.setObjectName(QStringLiteral("SaveRecordsDlg"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog on every desktop, so the file name reaches us as typed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling, or accepting with no file chosen, returns without writing anything.
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // encodeName turns the chosen name into the local file-name encoding; the transfer file's path
    // goes along with the bytes.
    saveRecordsFile(QFile::encodeName(dialog.selectedFiles().front()).toStdString(), m_fileBytes, m_transferFilePath);
}

void PreviewDialog::warningClicked(QListWidgetItem* item) {
    if (!m_selectRow || item == nullptr) {
        return;
    }
    // The first row the value table holds: a mapped but absent component has none.
    for (const QString& name : item->data(Qt::UserRole).toStringList()) {
        // Each name goes back into the code page before the selector sees it; a name the selector
        // does not find moves the loop on to the next one.
        if (m_selectRow(toCodePage(name))) {
            return;
        }
    }
}
