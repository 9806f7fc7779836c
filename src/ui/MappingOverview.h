// The "Mappings" window: every line of both mapping files, searchable, with its presence in the loaded report;
// an administrator may change or delete a line.
#pragma once

#include "report/MappingOverviewRows.h"

#include <QDialog>

#include <functional>
#include <vector>

class Operator;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct ProgramState;

// Created on first use and reused; reads the lists afresh each time it is shown.
class MappingOverview : public QDialog {
    Q_OBJECT
public:
    // loginAdministrator: the administrator login of user maintenance; true when it passed.
    // mappingChanged: called after a change, so the main window's marks follow.
    MappingOverview(ProgramState& state, Operator& op, std::function<bool()> loginAdministrator,
                    std::function<void()> mappingChanged, QWidget* parent);

    // The rows shown, top to bottom.
    const std::vector<MappingOverviewRow>& shownRows() const { return m_shown; }

    // Rebuilds the rows from the lists and shows those the search text matches.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onChangeClicked();
    void onDeleteClicked();
    // Applies target to the selected line (empty: delete it) after the administrator login, saves its file,
    // journals the change and tells the main window.
    void changeSelected(const std::string* target);
    const MappingOverviewRow* selectedRow() const;

    ProgramState& m_state;
    Operator& m_operator;
    std::function<bool()> m_loginAdministrator;
    std::function<void()> m_mappingChanged;
    bool m_administrator = false; // logged in during this showing
    std::vector<MappingOverviewRow> m_rows;
    std::vector<MappingOverviewRow> m_shown;

    QLineEdit* m_searchEdit;
    QTableWidget* m_table;
    QPushButton* m_changeButton;
    QPushButton* m_deleteButton;
};
