// A click on a value-table row: edit that component's two target names and rewrite both mapping files.
#include "ui/MainWindow.h"

#include "base/Paths.h"
#include "state/ProgramState.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"
#include "ui/FieldMappingDialog.h"
#include "ui/ValueTableWidget.h"

#include <exception>

namespace {

// Sets or removes one list's entry for name; true when the component keeps a target name there.
// index is the entry found before the dialog opened.
bool applyTargetName(MappingList& list, const std::string& name, const std::string& target, long index) {
    if (!target.empty()) {
        list.set(name, target);
        return true;
    }
    if (index >= 0) {
        list.deleteAt(static_cast<size_t>(index));
    }
    return false;
}

// A failed save keeps the change in memory; the operator is told which file is behind.
void saveMapping(const MappingList& list, const char* fileName) {
    const std::string path = executableDir() + fileName;
    try {
        list.save(path);
    } catch (const std::exception&) {
        showNoticeBox("Could not save " + path);
    }
}

} // namespace

void MainWindow::onValueTableCellClicked(int row, int col) {
    if (row < m_valueTable->fixedRows()) {
        return;
    }
    const std::string name = m_valueTable->cell(0, row).toLatin1().toStdString();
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
        QString::fromLatin1(name),
        i1 >= 0 ? QString::fromLatin1(m_state.fieldMap.valueAt(static_cast<size_t>(i1))) : QString(),
        i2 >= 0 ? QString::fromLatin1(m_state.fieldMap2.valueAt(static_cast<size_t>(i2))) : QString());
    if (execModal(*m_fieldMappingDialog) != QDialog::Accepted) {
        return;
    }

    m_valueTable->setCellColor(col, row, m_valueTable->windowColor());
    const bool mapped1 = applyTargetName(m_state.fieldMap, name, m_fieldMappingDialog->targetName(), i1);
    const bool mapped2 = applyTargetName(m_state.fieldMap2, name, m_fieldMappingDialog->targetName2(), i2);
    if (mapped1 || mapped2) {
        m_valueTable->setCellColor(col, row, ValueTableWidget::Aqua);
    }

    saveMapping(m_state.fieldMap, "Fields.txt");
    saveMapping(m_state.fieldMap2, "Fields2.txt");
}
