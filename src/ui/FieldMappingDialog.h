// The "Field mapping" dialog: the two target names of one component.
#pragma once

#include "ui/ModalDialog.h"

#include <string>

class LimitedEdit;
class QLabel;
class QPushButton;

class FieldMappingDialog : public ModalDialog {
    Q_OBJECT
public:
    explicit FieldMappingDialog(QWidget* parent = nullptr);

    // Shows the component name and its two target names (whole, whatever their length).
    void prefill(const QString& fieldName, const QString& name1, const QString& name2);

    // The two target names as they stand when the dialog closes, in 8-bit bytes; empty removes the mapping.
    std::string targetName() const;
    std::string targetName2() const;

private:
    // Empties both names, then closes the dialog as the OK button does.
    void onDeleteClicked();
    LimitedEdit* addTargetNameEdit(const char* objectName, const QRect& geometry);

    QLabel* m_fieldNameLabel;
    LimitedEdit* m_targetNameEdit;
    LimitedEdit* m_targetName2Edit;
    QPushButton* m_okButton;
};
