/*
 * Builds the reused login dialog with a name field, a password field and OK/Cancel, and hands both
 * fields back as 8-bit strings. Each time the dialog becomes active it puts focus where typing
 * should continue.
 */
#include "ui/LoginDialog.h"

#include "ui/CodePageText.h"
#include "ui/DialogControls.h"
#include "ui/LimitedEdit.h"

#include <QLabel>
#include <QPushButton>

LoginDialog::LoginDialog(QWidget* parent)
    : ModalDialog(parent, "TPasswordDlg", QStringLiteral("Login"), QSize(283, 103), Font::Design) {
    QLabel* userLabel = addLabel(this, "Label2", QStringLiteral("User"), 8, 9);
    m_userEdit = addEdit(this, "edUser", QRect(56, 8, 225, 21));
    QLabel* passwordLabel = addLabel(this, "Label1", QStringLiteral("Password"), 8, 49);
    m_passwordEdit = addEdit(this, "Password", QRect(56, 43, 225, 21), true);
    fitLabels({userLabel, passwordLabel}, m_userEdit->x());
    QPushButton* okButton = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(118, 75, 75, 25));
    QPushButton* cancelButton = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(206, 75, 75, 25));
    connectOkCancel(this, okButton, cancelButton);

    // The last step leads from Cancel back to the name field, so Tab cycles through all four
    // controls.
    setTabOrder(m_passwordEdit, okButton);
    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, m_userEdit);

    // Runs on every activation, not only the first, because the fields keep their text between
    // showings.
    setActivationHandler([this] { onActivated(); });
}

std::string LoginDialog::loginName() const {
    return editText(m_userEdit);
}

std::string LoginDialog::password() const {
    return editText(m_passwordEdit);
}

void LoginDialog::setLoginName(const std::string& name) {
    // The bytes are decoded from the code page here; loginName reads the field back through
    // editText.
    m_userEdit->setText(fromCodePage(name));
}

void LoginDialog::clearPassword() {
    m_passwordEdit->clear();
}

void LoginDialog::clearLoginFields() {
    m_userEdit->clear();
    m_passwordEdit->clear();
}

void LoginDialog::onActivated() {
    if (m_userEdit->text().isEmpty()) {
        m_userEdit->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        m_passwordEdit->setFocus(Qt::ActiveWindowFocusReason);
    }
}
