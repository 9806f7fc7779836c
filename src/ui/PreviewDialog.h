// The "Preview" dialog: the records Transmit would write, what it would do, and the warnings.
#pragma once

#include "preview/TransmitPreview.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;

// Shows one TransmitPreview; it only reads, and writes a file only when the operator saves the records.
// Created once at start-up like the other dialogs, but resizable: its records and warnings grow with the
// report and the mapping.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(QWidget* parent = nullptr);

    // Replaces what the dialog shows. transferFilePath is the file that only Transmit writes.
    void showPreview(const TransmitPreview& preview, const std::string& transferFilePath);
    // Called with the component names of a warning the operator clicks, one after the other until it
    // returns true (it found and selected that row).
    void setRowSelector(std::function<bool(const std::string&)> selectRow) { m_selectRow = std::move(selectRow); }

    // Record columns, as the table shows them.
    enum Column {
        RecordColumn,
        ComponentColumn,
        ListColumn,
        TargetColumn,
        KindColumn,
        SignColumn,
        ValueColumn,
        TagColumn,
        ColumnCount
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void copyRecords();
    void saveRecordsAs();
    void warningClicked(QListWidgetItem* item);

    QLabel* m_verdictLabel = nullptr;
    QLabel* m_countsLabel = nullptr;
    QTableWidget* m_recordTable = nullptr;
    QLabel* m_tagNoteLabel = nullptr;
    QLabel* m_warningsLabel = nullptr;
    QListWidget* m_warningList = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;

    std::string m_fileBytes;
    std::string m_transferFilePath;
    std::function<bool(const std::string&)> m_selectRow;
};
