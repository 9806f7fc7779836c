// The "Journal" window: the kept journal newest first, with filters, one entry in full, the chain check and CSV.
#pragma once

#include "journal/JournalReader.h"

#include <QDialog>

#include <string>
#include <vector>

class JournalFile;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// Created on first use and reused; reads the journal file afresh each time it is shown. Reading never changes
// the file.
class JournalWindow : public QDialog {
    Q_OBJECT
public:
    // writer: the program's own journal, whose write status the window shows; may be null.
    JournalWindow(QWidget* parent, std::string journalPath, const JournalFile* writer);

    // Reads the journal again and shows it with the current filters.
    void reload();
    // Shows the lines that pass the filters, newest first.
    void applyFilters();
    // Checks the chain; the status tells where it breaks, and the first broken line is selected.
    void verifyChain();
    // Asks for a file name and writes the shown entries to it as CSV.
    void exportCsvClick();
    // Writes the shown entries as CSV to path; false (with the reason on the status) when it cannot.
    bool exportCsv(const QString& path);

    // The journal line numbers shown, top to bottom.
    std::vector<size_t> shownLines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showEntry();
    void updateStatus(const QString& extra = {});

    std::string m_path;
    const JournalFile* m_writer;
    std::vector<JournalLine> m_lines;
    std::vector<const JournalLine*> m_shown;
    QString m_readError;

    QLineEdit* m_sampleEdit = nullptr;
    QLineEdit* m_fromEdit = nullptr;
    QLineEdit* m_toEdit = nullptr;
    QComboBox* m_kindBox = nullptr;
    QTableWidget* m_table = nullptr;
    QPlainTextEdit* m_entryView = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_verifyButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_reloadButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
