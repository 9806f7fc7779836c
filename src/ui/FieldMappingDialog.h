// The "Field mapping" dialog: the two target names of one component.
#pragma once

#include "ui/LimitedEdit.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class FieldMappingDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int TargetNameLimit = 4;

    explicit FieldMappingDialog(QWidget* parent = nullptr);

    // Shows the component name and its two target names (whole, whatever their length).
    void prefill(const QString& fieldName, const QString& name1, const QString& name2);

    // Empties both names, then closes the dialog as the OK button does.
    void btnDeleteClick(QObject* Sender);

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LblFieldName = nullptr;
    QLabel* Label3 = nullptr;
    LimitedEdit* VarloName = nullptr;
    QLabel* Label2 = nullptr;
    LimitedEdit* VarloName2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* BtnDelete = nullptr;

private:
    LimitedEdit* addTargetNameEdit(const char* objectName, const QRect& geometry);

protected:
    void showEvent(QShowEvent* event) override;
};
