// The "User maintenance" dialog: the administrator adds and deletes users.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class MainWindow;

// Created once and reused. Each change reaches the main window's userList and the configuration file
// at once; OK and Cancel only close the dialog.
class UserMaintenanceDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserMaintenanceDialog(MainWindow* form);

    // Activation handler: refills lbUsers from userList and puts the focus into edNewUser.
    void formActivate();
    // Adds the user typed in edNewUser, with the name as password. Throws Error when the file cannot be
    // written; nothing is changed then.
    void btnAddUserClick();
    // Deletes the selected user (never "admin"). Throws Error when the file cannot be written; the user
    // then stays.
    void btnDeleteUserClick();

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edNewUser = nullptr;
    QPushButton* btnAddUser = nullptr;
    QPushButton* btnDeleteUser = nullptr;
    QListWidget* lbUsers = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainWindow* m_form;
};
