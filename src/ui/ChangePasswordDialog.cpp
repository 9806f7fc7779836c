/*
 * Lays out the password dialog at fixed positions on ModalDialog, with the three password fields
 * masked, and returns each field as code-page bytes through editText. An activation handler moves
 * focus to the user name.
 */
#include "ui/ChangePasswordDialog.h"

#include "ui/DialogControls.h"
#include "ui/LimitedEdit.h"

#include <QLabel>
#include <QPushButton>

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent)
    : ModalDialog(parent, "TChangePwdDlg", QStringLiteral("Change password"), QSize(384, 179), Font::Design) {
    addBevel(this, QRect(8, 8, 281, 161));
    QLabel* userLabel = addLabel(this, "Label1", QStringLiteral("User"), 16, 24);
    m_userEdit = addEdit(this, "edUser", QRect(96, 24, 185, 21));
    QLabel* oldPasswordLabel = addLabel(this, "Label9", QStringLiteral("Old Password"), 16, 56);
    m_oldPasswordEdit = addEdit(this, "edOldPwd", QRect(96, 56, 185, 21), true);
    QLabel* newPasswordLabel = addLabel(this, "edNewPwd", QStringLiteral("New password"), 16, 96);
    m_newPasswordEdit = addEdit(this, "edNewPwd1", QRect(96, 96, 185, 21), true);
    QLabel* confirmationLabel = addLabel(this, "Label2", QStringLiteral("Confirm new"), 16, 136);
    m_confirmationEdit = addEdit(this, "edNewPwd2", QRect(96, 128, 185, 21), true);
    // The edits start at x 96 and the labels at 16, so with fitLabels' 4-pixel gap each label may
    // be 76 pixels wide; if any is wider, all four shrink together by half points, down to 6.
    fitLabels({userLabel, oldPasswordLabel, newPasswordLabel, confirmationLabel}, m_userEdit->x());
    QPushButton* okButton = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    QPushButton* cancelButton = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    connectOkCancel(this, okButton, cancelButton);

    // The buttons come first in the tab chain, then the edits from top to bottom.
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, m_userEdit);
    setTabOrder(m_userEdit, m_oldPasswordEdit);
    setTabOrder(m_oldPasswordEdit, m_newPasswordEdit);
    setTabOrder(m_newPasswordEdit, m_confirmationEdit);

    setActivationHandler([this] { onActivated(); });
}

// A character the code page lacks comes back as "?".
std::string ChangePasswordDialog::userName() const {
    return editText(m_userEdit);
}

std::string ChangePasswordDialog::oldPassword() const {
    return editText(m_oldPasswordEdit);
}

std::string ChangePasswordDialog::newPassword() const {
    return editText(m_newPasswordEdit);
}

std::string ChangePasswordDialog::confirmation() const {
    return editText(m_confirmationEdit);
}

// Only the old password is emptied; the other fields keep what was typed.
void ChangePasswordDialog::clearOldPassword() {
    m_oldPasswordEdit->clear();
}

void ChangePasswordDialog::onActivated() {
    m_userEdit->setFocus(Qt::ActiveWindowFocusReason);
}
