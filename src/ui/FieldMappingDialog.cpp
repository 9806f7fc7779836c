#include "ui/FieldMappingDialog.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

FieldMappingDialog::FieldMappingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOKRightDlg"));
    setWindowTitle(QStringLiteral("Field mapping"));
    setFixedSize(382, 129);

    Bevel1 = addBevel(this, QRect(8, 8, 281, 113));
    Label1 = addLabel(this, "Label1", QStringLiteral("Field name"), 16, 24);
    LblFieldName = addLabel(this, "LblFieldName", QString(), 96, 24);
    Label3 = addLabel(this, "Label3", QStringLiteral("VARLO  name"), 16, 56);
    Label2 = addLabel(this, "Label2", QStringLiteral("VARLO  name 2"), 16, 88);
    fitLabels({Label1, Label3, Label2}, 96);
    LblFieldName->setFont(Label1->font());

    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    VarloName = addTargetNameEdit("VarloName", QRect(96, 56, 145, 21));
    BtnDelete = addButton(this, "BtnDelete", QStringLiteral("Delete"), QRect(304, 72, 73, 25));
    VarloName2 = addTargetNameEdit("VarloName2", QRect(96, 88, 145, 21));

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, VarloName);
    setTabOrder(VarloName, BtnDelete);
    setTabOrder(BtnDelete, VarloName2);

    // Esc and the close box reject the dialog as Cancel does.
    connectOkCancel(this, OKBtn, CancelBtn);
    connect(BtnDelete, &QPushButton::clicked, this, [this] { runHandler([this] { btnDeleteClick(BtnDelete); }); });
}

LimitedEdit* FieldMappingDialog::addTargetNameEdit(const char* objectName, const QRect& geometry) {
    auto* edit = new LimitedEdit(TargetNameLimit, this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setGeometry(geometry);
    return edit;
}

void FieldMappingDialog::prefill(const QString& fieldName, const QString& name1, const QString& name2) {
    LblFieldName->setText(fieldName);
    LblFieldName->adjustSize();
    VarloName->setProgramText(name1);
    VarloName2->setProgramText(name2);
}

void FieldMappingDialog::btnDeleteClick(QObject*) {
    VarloName->clear();
    VarloName2->clear();
    OKBtn->click();
}

void FieldMappingDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}
