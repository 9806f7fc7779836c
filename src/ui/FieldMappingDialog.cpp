/*
 * Builds the field-mapping dialog at fixed positions: a label with the component name and two
 * target-name edits made with TargetNameLimit as their limit. prefill() sets all three before
 * showing; targetName() and targetName2() read the edits as code-page bytes after it closes.
 * Delete empties both edits and then accepts, so the caller reads two empty names.
 */
#include "ui/FieldMappingDialog.h"

#include "ui/DialogControls.h"
#include "ui/LimitedEdit.h"
#include "ui/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Target names are four characters in the transfer records.
constexpr int TargetNameLimit = 4;

} // namespace

FieldMappingDialog::FieldMappingDialog(QWidget* parent)
    : ModalDialog(parent, "TOKRightDlg", QStringLiteral("Field mapping"), QSize(382, 129), Font::Default) {
    addBevel(this, QRect(8, 8, 281, 113));
    QLabel* fieldNameCaption = addLabel(this, "Label1", QStringLiteral("Field name"), 16, 24);
    m_fieldNameLabel = addLabel(this, "LblFieldName", QString(), 96, 24);
    QLabel* targetNameLabel = addLabel(this, "Label3", QStringLiteral("VARLO  name"), 16, 56);
    QLabel* targetName2Label = addLabel(this, "Label2", QStringLiteral("VARLO  name 2"), 16, 88);
    // The edits start at x 96, so each caption, starting at 16, may be 76 pixels wide with
    // fitLabels' gap before the font shrinks.
    fitLabels({fieldNameCaption, targetNameLabel, targetName2Label}, 96);
    // The name label is left out of fitLabels since it is still empty, and takes the captions'
    // font so both columns match.
    m_fieldNameLabel->setFont(fieldNameCaption->font());

    m_okButton = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    QPushButton* cancelButton = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    m_targetNameEdit = addTargetNameEdit("VarloName", QRect(96, 56, 145, 21));
    QPushButton* deleteButton = addButton(this, "BtnDelete", QStringLiteral("Delete"), QRect(304, 72, 73, 25));
    m_targetName2Edit = addTargetNameEdit("VarloName2", QRect(96, 88, 145, 21));

    setTabOrder(m_okButton, cancelButton);
    setTabOrder(cancelButton, m_targetNameEdit);
    setTabOrder(m_targetNameEdit, deleteButton);
    setTabOrder(deleteButton, m_targetName2Edit);

    // Esc and the close box reject the dialog as Cancel does.
    connectOkCancel(this, m_okButton, cancelButton);
    connect(deleteButton, &QPushButton::clicked, this, [this] { runHandler([this] { onDeleteClicked(); }); });
}

LimitedEdit* FieldMappingDialog::addTargetNameEdit(const char* objectName, const QRect& geometry) {
    auto* edit = new LimitedEdit(TargetNameLimit, this);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setGeometry(geometry);
    return edit;
}

void FieldMappingDialog::prefill(const QString& fieldName, const QString& name1, const QString& name2) {
    m_fieldNameLabel->setText(fieldName);
    // addLabel sized the label to empty text, so it is resized to the new name.
    m_fieldNameLabel->adjustSize();
    m_targetNameEdit->setProgramText(name1);
    m_targetName2Edit->setProgramText(name2);
}

std::string FieldMappingDialog::targetName() const {
    return editText(m_targetNameEdit);
}

std::string FieldMappingDialog::targetName2() const {
    return editText(m_targetName2Edit);
}

void FieldMappingDialog::onDeleteClicked() {
    m_targetNameEdit->clear();
    m_targetName2Edit->clear();
    // click() emits clicked, which connectOkCancel tied to accept, so the dialog closes as
    // accepted.
    m_okButton->click();
}
