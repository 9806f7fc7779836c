#include "ui/MainWindow.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/LoginDialog.h"
#include "ui/UserMaintenanceDialog.h"
#include "users/UserChanges.h"
#include "users/UserList.h"

#include <QLineEdit>

void MainWindow::btnChangePwdClick() {
    if (execModal(*ChangePwdDlg) != QDialog::Accepted) {
        return;
    }
    const std::string name = editText(ChangePwdDlg->edUser);
    if (!checkLogin(userList, name, editText(ChangePwdDlg->edOldPwd), *this)) {
        return;
    }
    ChangePwdDlg->edOldPwd->clear();
    const std::string newPassword = editText(ChangePwdDlg->edNewPwd1);
    if (!checkNewPassword(newPassword, editText(ChangePwdDlg->edNewPwd2), *this)) {
        return;
    }
    setUserPassword(userList, *ConfigIni, name, newPassword);
}

void MainWindow::btnMaintenanceClick() {
    PasswordDlg->edUser->setText(QString::fromLatin1(AdministratorName));
    if (execModal(*PasswordDlg) != QDialog::Accepted) {
        return;
    }
    const std::string name = editText(PasswordDlg->edUser);
    if (!checkLogin(userList, name, editText(PasswordDlg->password), *this)) {
        return;
    }
    PasswordDlg->password->clear();
    if (!checkAdministrator(name, *this)) {
        return;
    }
    execModal(*UserMaintenance);
}
