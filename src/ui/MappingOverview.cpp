/*
 * Lists every line of both mapping lists in a table filtered by a search text, and lets an
 * administrator change a line's target name or delete it. Each showing clears the administrator
 * flag and rebuilds the rows, and every edit of the search text rebuilds them again. Change and
 * Delete act on the selected row of m_shown and ask for the administrator login through the main
 * window's callback at most once per showing while it succeeds. changeSelected then edits the list
 * in ProgramState, saves the whole list beside the executable, journals the change, rebuilds the
 * table and calls the mappingChanged callback so the main window recolours its rows.
 */
#include "ui/MappingOverview.h"

#include "base/Operator.h"
#include "base/Paths.h"
#include "mapping/MappingChanges.h"
#include "state/ProgramState.h"
#include "ui/CodePageText.h"
#include "ui/DialogControls.h"
#include "ui/LimitedEdit.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"
#include "users/UserList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// This order fixes both the header labels and the cells array in refresh; ColumnCount stays last
// so that it counts the columns.
enum Column { FileColumn, LineColumn, ComponentColumn, TargetColumn, PresentColumn, InEffectColumn, ColumnCount };

// Asks for the new target name of one line, at most four characters typed, as the field mapping dialog allows.
class MappingTargetDialog : public QDialog {
public:
    MappingTargetDialog(QWidget* parent, const QString& component, const QString& target) : QDialog(parent) {
        setObjectName(QStringLiteral("MappingTargetDialog"));
        setWindowTitle(QStringLiteral("Change mapping"));
        auto* label = new QLabel(QStringLiteral("VARLO  name for %1").arg(component), this);
        m_edit = new LimitedEdit(4, this);
        m_edit->setObjectName(QStringLiteral("edMappingTarget"));
        m_edit->setProgramText(target);
        QPushButton* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OKBtn"));
        QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("CancelBtn"));
        connectOkCancel(this, ok, cancel);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(m_edit);
        layout->addLayout(buttons);
    }
    // An emptied field reaches changeMappingLine as the same empty string that Delete passes.
    std::string target() const { return editText(m_edit); }

private:
    LimitedEdit* m_edit;
};

} // namespace

MappingOverview::MappingOverview(ProgramState& state, Operator& op, std::function<bool()> loginAdministrator,
                                 std::function<void()> mappingChanged, QWidget* parent)
    : QDialog(parent), m_state(state), m_operator(op), m_loginAdministrator(std::move(loginAdministrator)),
      m_mappingChanged(std::move(mappingChanged)) {
    setObjectName(QStringLiteral("MappingOverview"));
    setWindowTitle(QStringLiteral("Mappings"));
    setSizeGripEnabled(true);

    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("edMappingSearch"));
    m_searchEdit->setPlaceholderText(QStringLiteral("component or target name"));
    m_searchEdit->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(QStringLiteral("&Search"), this);
    searchLabel->setBuddy(m_searchEdit);
    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(m_searchEdit, 1);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("mappingTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("File"), QStringLiteral("Line"), QStringLiteral("Component"),
                                        QStringLiteral("VARLO name"), QStringLiteral("In report"),
                                        QStringLiteral("In effect")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(ComponentColumn, QHeaderView::Stretch);
    m_table->setWordWrap(false);

    m_changeButton = new QPushButton(QStringLiteral("&Change..."), this);
    m_changeButton->setObjectName(QStringLiteral("btnChangeMapping"));
    m_deleteButton = new QPushButton(QStringLiteral("&Delete"), this);
    m_deleteButton->setObjectName(QStringLiteral("btnDeleteMapping"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("btnCloseMappings"));
    // Without auto-default, Enter typed in the search edit presses none of these buttons.
    for (QPushButton* b : {m_changeButton, m_deleteButton, closeButton}) {
        b->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_changeButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    // Each keystroke rebuilds all rows from the lists, not only the filter, so edits made
    // elsewhere show at once.
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this] { runHandler([this] { refresh(); }); });
    connect(m_changeButton, &QPushButton::clicked, this, [this] { runHandler([this] { onChangeClicked(); }); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { runHandler([this] { onDeleteClicked(); }); });
    // Close only rejects the dialog; every change has already been saved when it was made.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MappingOverview::showEvent(QShowEvent* event) {
    // Resetting the flag here makes each opening of the window ask for the login again.
    m_administrator = false;
    runHandler([this] { refresh(); });
    QDialog::showEvent(event);
}

void MappingOverview::refresh() {
    // Without a current sample, a null component list is passed on.
    const ComponentList* components = m_state.currentSample ? &m_state.currentSample->components : nullptr;
    m_rows = buildMappingOverviewRows(m_state.fieldMap, m_state.fieldMap2, components);
    const std::string search = editText(m_searchEdit);
    m_shown.clear();
    for (const MappingOverviewRow& row : m_rows) {
        if (mappingOverviewRowMatches(row, search)) {
            m_shown.push_back(row);
        }
    }
    // Updates stay off while the rows are replaced, so the table repaints once instead of once per
    // setItem.
    m_table->setUpdatesEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (size_t r = 0; r < m_shown.size(); ++r) {
        const MappingOverviewRow& row = m_shown[r];
        // "(no TAB)" takes precedence, so a line without a TAB shows it whatever its present flag
        // says.
        const QString present = !row.hasTab   ? QStringLiteral("(no TAB)")
                                : row.present ? QStringLiteral("present")
                                              : QStringLiteral("absent");
        const QString cells[ColumnCount] = {fromCodePage(mappingFileName(row.list)),
                                            QString::number(row.index + 1),
                                            fromCodePage(row.component),
                                            fromCodePage(row.target),
                                            present,
                                            row.inEffect ? QStringLiteral("yes") : QString()};
        for (int c = 0; c < ColumnCount; ++c) {
            m_table->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
        }
    }
    m_table->setUpdatesEnabled(true);
}

const MappingOverviewRow* MappingOverview::selectedRow() const {
    // The pointer returned points into m_shown, and the next refresh clears that vector. It must
    // not be used after a refresh.
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty()) {
        return nullptr;
    }
    // With whole-row single selection, every selected item lies in one row, so the first item's
    // row is enough.
    const int row = selected.front()->row();
    return row >= 0 && static_cast<size_t>(row) < m_shown.size() ? &m_shown[static_cast<size_t>(row)] : nullptr;
}

void MappingOverview::onChangeClicked() {
    const MappingOverviewRow* row = selectedRow();
    // Change refuses lines without a TAB, but Delete accepts them.
    if (row == nullptr || !row->hasTab) {
        return;
    }
    // The login callback runs only when no login has succeeded during this showing. A failed login
    // leaves the flag false, so the next click asks again.
    if (!m_administrator && !(m_administrator = m_loginAdministrator())) {
        return;
    }
    MappingTargetDialog dialog(this, fromCodePage(row->component), fromCodePage(row->target));
    if (execModal(dialog) != QDialog::Accepted) {
        return;
    }
    const std::string target = dialog.target();
    changeSelected(&target);
}

void MappingOverview::onDeleteClicked() {
    if (selectedRow() == nullptr) {
        return;
    }
    if (!m_administrator && !(m_administrator = m_loginAdministrator())) {
        return;
    }
    changeSelected(nullptr);
}

void MappingOverview::changeSelected(const std::string* target) {
    // The selection is read again here, after the modal login and target dialogs have closed.
    const MappingOverviewRow* row = selectedRow();
    if (row == nullptr) {
        return;
    }
    const int listNumber = row->list;
    // List number 0 is fieldMap; any other number means fieldMap2.
    MappingList& list = listNumber == 0 ? m_state.fieldMap : m_state.fieldMap2;
    const char* fileName = mappingFileName(listNumber);
    std::optional<MappingChangeFacts> change =
        changeMappingLine(list, fileName, row->index, target != nullptr ? *target : std::string());
    if (!change) {
        return;
    }
    // Saved as the field mapping dialog saves: the whole list over its file, the same message when it fails.
    const std::string path = executableDir() + fileName;
    try {
        list.save(path);
        // saved becomes true only when save returned without throwing.
        change->saved = true;
    } catch (const std::exception&) {
        change->saved = false;
    }
    // Only an administrator gets this far, so the administrator's name is recorded as the user.
    change->user = AdministratorName;
    if (m_state.journal) {
        m_state.journal->record(mappingChangeEvent(*change));
    }
    // row points into m_shown, which refresh clears, so it is not used after this line. The table
    // and the main window's marks are updated before any failure notice appears.
    refresh();
    m_mappingChanged();
    if (!change->saved) {
        m_operator.showNotice(DisplayText("Could not save ").appendFileName(path));
    }
}
