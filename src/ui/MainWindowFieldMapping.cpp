// A click on a value-table row: edit that component's two target names and rewrite both mapping files.
#include "ui/MainWindow.h"

#include "base/Paths.h"
#include "journal/Journal.h"
#include "mapping/MappingChanges.h"
#include "state/ProgramState.h"
#include "ui/CodePageText.h"
#include "ui/FieldMappingDialog.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"
#include "ui/ValueTableWidget.h"

#include <exception>

namespace {

// A failed save keeps the change in memory; the operator is told which file is behind. The list's change is
// journaled, with whether it reached the file, before that message shows.
void saveMapping(const MappingList& list, const char* fileName, std::optional<MappingChangeFacts> change,
                 Journal* journal) {
    const std::string path = executableDir() + fileName;
    bool saved = true;
    try {
        list.save(path);
    } catch (const std::exception&) {
        saved = false;
    }
    if (change && journal != nullptr) {
        change->saved = saved;
        journal->record(mappingChangeEvent(*change));
    }
    if (!saved) {
        showNoticeBox(DisplayText("Could not save ").appendFileName(path));
    }
}

} // namespace

void MainWindow::onValueTableCellClicked(int row, int col) {
    createDialogs(); // a command may come before the first drawing
    if (row < m_valueTable->fixedRows()) {
        return;
    }
    const std::string name = toCodePage(m_valueTable->cell(0, row));
    if (name.empty()) {
        return;
    }
    // The files separate name and target at the first TAB: such a name could never be found again, and
    // every OK would add another line.
    if (name.find('\t') != std::string::npos) {
        showNoticeBox("A component name with a TAB cannot be mapped: the mapping files separate the name from the "
                      "target name with a TAB");
        return;
    }

    const long i1 = m_state.fieldMap.find(name);
    const long i2 = m_state.fieldMap2.find(name);
    m_fieldMappingDialog->prefill(
        fromCodePage(name), i1 >= 0 ? fromCodePage(m_state.fieldMap.valueAt(static_cast<size_t>(i1))) : QString(),
        i2 >= 0 ? fromCodePage(m_state.fieldMap2.valueAt(static_cast<size_t>(i2))) : QString());
    if (execModal(*m_fieldMappingDialog) != QDialog::Accepted) {
        return;
    }

    m_valueTable->setCellColor(col, row, m_valueTable->windowColor());
    const std::string t1 = m_fieldMappingDialog->targetName();
    const std::string t2 = m_fieldMappingDialog->targetName2();
    // A target name sets the first entry of the name, an empty one deletes the entry found before the dialog.
    std::optional<MappingChangeFacts> change1 = applyDialogTarget(m_state.fieldMap, "Fields.txt", name, t1, i1);
    std::optional<MappingChangeFacts> change2 = applyDialogTarget(m_state.fieldMap2, "Fields2.txt", name, t2, i2);
    if (!t1.empty() || !t2.empty()) {
        m_valueTable->setCellColor(col, row, ValueTableWidget::Aqua);
    }

    saveMapping(m_state.fieldMap, "Fields.txt", std::move(change1), m_state.journal.get());
    saveMapping(m_state.fieldMap2, "Fields2.txt", std::move(change2), m_state.journal.get());
}
