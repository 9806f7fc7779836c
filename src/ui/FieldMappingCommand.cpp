// A click on a value-table row: edit that component's two target names and rewrite both mapping files.
#include "ui/TForm1.h"

#include "app/Paths.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/TOKRightDlg.h"
#include "ui/TValueTable.h"

#include <exception>

namespace {

// Sets or removes one list's entry for name; true when the component keeps a target name there.
// index is the entry found before the dialog opened.
bool ApplyTargetName(MappingList& list, const std::string& name, const std::string& target, long index) {
    if (!target.empty()) {
        list.Set(name, target);
        return true;
    }
    if (index >= 0) {
        list.DeleteAt(static_cast<size_t>(index));
    }
    return false;
}

// A failed save keeps the change in memory; the operator is told which file is behind.
void SaveMapping(const MappingList& list, const char* fileName) {
    const std::string path = ExecutableDir() + fileName;
    try {
        list.Save(path);
    } catch (const std::exception&) {
        ShowNotice("Could not save " + path);
    }
}

} // namespace

void TForm1::ValueTableClickCell([[maybe_unused]] QObject* Sender, int ARow, int ACol) {
    if (ARow < ValueTable->FixedRows()) {
        return;
    }
    const std::string name = ValueTable->Cell(0, ARow).toLatin1().toStdString();
    if (name.empty()) {
        return;
    }
    // The files separate name and target at the first TAB: such a name could never be found again, and
    // every OK would add another line.
    if (name.find('\t') != std::string::npos) {
        ShowNotice("A component name with a TAB cannot be mapped: the mapping files separate the name from the "
                   "target name with a TAB");
        return;
    }

    const long i1 = FieldMap.Find(name);
    const long i2 = FieldMap2.Find(name);
    OKRightDlg->Prefill(QString::fromLatin1(name),
                        i1 >= 0 ? QString::fromLatin1(FieldMap.ValueAt(static_cast<size_t>(i1))) : QString(),
                        i2 >= 0 ? QString::fromLatin1(FieldMap2.ValueAt(static_cast<size_t>(i2))) : QString());
    if (ExecModal(*OKRightDlg) != QDialog::Accepted) {
        return;
    }

    ValueTable->SetCellColor(ACol, ARow, ValueTable->WindowColor());
    const std::string t1 = EditText(OKRightDlg->VarloName);
    const std::string t2 = EditText(OKRightDlg->VarloName2);
    const bool mapped1 = ApplyTargetName(FieldMap, name, t1, i1);
    const bool mapped2 = ApplyTargetName(FieldMap2, name, t2, i2);
    if (mapped1 || mapped2) {
        ValueTable->SetCellColor(ACol, ARow, TValueTable::Aqua);
    }

    SaveMapping(FieldMap, "Fields.txt");
    SaveMapping(FieldMap2, "Fields2.txt");
}
