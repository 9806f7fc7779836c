/*
 * Runs the main window's password-change and user-maintenance commands. Each command shows a
 * dialog modally, checks the name and password against UserList with the window as the Operator
 * that reports refusals, and acts only when every check passes.
 */
#include "ui/TForm1.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/TChangePwdDlg.h"
#include "ui/TPasswordDlg.h"
#include "ui/TUserMaintenance.h"
#include "users/UserChanges.h"
#include "users/UserList.h"

#include <QLineEdit>

// The dialog must be accepted, the old login must check out, and the two new passwords must agree
// before anything is stored.
void TForm1::btnChangePwdClick() {
    if (ExecModal(*ChangePwdDlg) != QDialog::Accepted) {
        return;
    }
    const std::string name = EditText(ChangePwdDlg->edUser);
    if (!CheckLogin(UserList, name, EditText(ChangePwdDlg->edOldPwd), *this)) {
        return;
    }
    // The old password is cleared once accepted, so it does not stay in the reused dialog.
    ChangePwdDlg->edOldPwd->clear();
    const std::string newPassword = EditText(ChangePwdDlg->edNewPwd1);
    if (!CheckNewPassword(newPassword, EditText(ChangePwdDlg->edNewPwd2), *this)) {
        return;
    }
    SetUserPassword(UserList, *ConfigIni, name, newPassword);
}

void TForm1::btnMaintenanceClick() {
    // With the name prefilled, the login dialog opens with the focus in the password field.
    PasswordDlg->edUser->setText(QString::fromLatin1(AdministratorName));
    if (ExecModal(*PasswordDlg) != QDialog::Accepted) {
        return;
    }
    const std::string name = EditText(PasswordDlg->edUser);
    if (!CheckLogin(UserList, name, EditText(PasswordDlg->Password), *this)) {
        return;
    }
    PasswordDlg->Password->clear();
    if (!CheckAdministrator(name, *this)) {
        return;
    }
    ExecModal(*UserMaintenance);
}
