// The two user commands of the main window: change a password, and open user maintenance as the administrator.
#include "ui/MainWindow.h"

#include "state/ProgramState.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/LoginDialog.h"
#include "ui/ModalRunner.h"
#include "ui/UserMaintenanceDialog.h"
#include "users/UserChanges.h"
#include "users/UserList.h"

void MainWindow::onChangePasswordClicked() {
    createDialogs(); // a command may come before the first drawing
    if (execModal(*m_changePasswordDialog) != QDialog::Accepted) {
        return;
    }
    const std::string name = m_changePasswordDialog->userName();
    if (!checkLogin(m_state.userList, name, m_changePasswordDialog->oldPassword(), *this)) {
        return;
    }
    m_changePasswordDialog->clearOldPassword();
    const std::string newPassword = m_changePasswordDialog->newPassword();
    if (!checkNewPassword(newPassword, m_changePasswordDialog->confirmation(), *this)) {
        return;
    }
    setUserPassword(m_state.userList, *m_state.config, name, newPassword, m_state.journal.get());
}

bool MainWindow::loginAsAdministrator() {
    createDialogs(); // a command may come before the first drawing
    m_loginDialog->setLoginName(AdministratorName);
    if (execModal(*m_loginDialog) != QDialog::Accepted) {
        return false;
    }
    const std::string name = m_loginDialog->loginName();
    if (!checkLogin(m_state.userList, name, m_loginDialog->password(), *this)) {
        return false;
    }
    m_loginDialog->clearPassword();
    return checkAdministrator(name, *this);
}

void MainWindow::onUserMaintenanceClicked() {
    if (!loginAsAdministrator()) {
        return;
    }
    execModal(*m_userMaintenanceDialog);
}
