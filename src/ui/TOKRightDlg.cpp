/*
 * Builds the fixed-size "Field mapping" dialog for one component. Prefill shows the component's
 * name and its two target names. The operator edits the names in two edits that take at most
 * TargetNameLimit typed characters. OK, Cancel or Delete close the dialog, and Delete empties both
 * names before acting as OK.
 */
#include "ui/TOKRightDlg.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOKRightDlg"));
    setWindowTitle(QStringLiteral("Field mapping"));
    setFixedSize(382, 129);

    Bevel1 = AddBevel(this, QRect(8, 8, 281, 113));
    Label1 = AddLabel(this, "Label1", QStringLiteral("Field name"), 16, 24);
    LblFieldName = AddLabel(this, "LblFieldName", QString(), 96, 24);
    Label3 = AddLabel(this, "Label3", QStringLiteral("VARLO  name"), 16, 56);
    Label2 = AddLabel(this, "Label2", QStringLiteral("VARLO  name 2"), 16, 88);
    FitLabels({Label1, Label3, Label2}, 96);
    LblFieldName->setFont(Label1->font());

    OKBtn = AddButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    CancelBtn = AddButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    // Typing is limited to TargetNameLimit characters, while Prefill can still show a longer
    // stored name in full.
    VarloName = AddTargetNameEdit("VarloName", QRect(96, 56, 145, 21));
    BtnDelete = AddButton(this, "BtnDelete", QStringLiteral("Delete"), QRect(304, 72, 73, 25));
    VarloName2 = AddTargetNameEdit("VarloName2", QRect(96, 88, 145, 21));

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, VarloName);
    setTabOrder(VarloName, BtnDelete);
    setTabOrder(BtnDelete, VarloName2);

    // Esc and the close box reject the dialog as Cancel does.
    ConnectOkCancel(this, OKBtn, CancelBtn);
    connect(BtnDelete, &QPushButton::clicked, this, [this] { RunHandler([this] { BtnDeleteClick(BtnDelete); }); });
}

// The edit is parented to the dialog, so it is deleted with it, and its typing limit comes from
// TargetNameLimit.
LimitedEdit* TOKRightDlg::AddTargetNameEdit(const char* objectName, const QRect& geometry) {
    auto* edit = new LimitedEdit(TargetNameLimit, this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setGeometry(geometry);
    return edit;
}

void TOKRightDlg::Prefill(const QString& fieldName, const QString& name1, const QString& name2) {
    LblFieldName->setText(fieldName);
    // adjustSize resizes the label to fit the new name, so a long name is not clipped at the
    // label's previous width.
    LblFieldName->adjustSize();
    // SetProgramText bypasses the typing limit, so a stored name longer than four characters
    // appears uncut.
    VarloName->SetProgramText(name1);
    VarloName2->SetProgramText(name2);
}

void TOKRightDlg::BtnDeleteClick(QObject*) {
    VarloName->clear();
    VarloName2->clear();
    // Clicking OK after emptying both edits takes the same path as an accepted dialog, with two
    // empty names.
    OKBtn->click();
}

void TOKRightDlg::showEvent(QShowEvent* event) {
    // The dialog is created once and reused, so it is centred again on every show.
    CentreOnScreen(this);
    QDialog::showEvent(event);
}
