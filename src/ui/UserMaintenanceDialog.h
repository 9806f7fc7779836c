// The "User maintenance" dialog: the administrator adds and deletes users.
#pragma once

#include "ui/ModalDialog.h"

class QLineEdit;
class QListWidget;
class MainWindow;

// Created once and reused. Each change reaches the main window's userList and the configuration file
// at once; OK and Cancel only close the dialog.
class UserMaintenanceDialog : public ModalDialog {
    Q_OBJECT
public:
    explicit UserMaintenanceDialog(MainWindow* form);

private:
    // Refills the list from userList and puts the focus into the new-user field.
    void onActivated();
    // Adds the user typed in the new-user field, with the name as password. Throws Error when the file cannot
    // be written; nothing is changed then.
    void onAddUserClicked();
    // Deletes the selected user (never "admin"). Throws Error when the file cannot be written; the user
    // then stays.
    void onDeleteUserClicked();

    MainWindow* m_form;
    QLineEdit* m_newUserEdit;
    QListWidget* m_userListView;
};
