// The "User maintenance" dialog: the administrator adds and deletes users.
#pragma once

#include "ui/ModalDialog.h"

class FtpClient;
class Operator;
class QLineEdit;
class QListWidget;
struct ProgramState;

// Created once and reused. Each change reaches the state's user list and the configuration file at once;
// OK and Cancel only close the dialog.
class UserMaintenanceDialog : public ModalDialog {
    Q_OBJECT
public:
    // Refusals are shown through op; the connection test uses ftp, the client Transmit uses.
    UserMaintenanceDialog(ProgramState& state, Operator& op, FtpClient& ftp, QWidget* parent);

private:
    // Refills the list from the user list and puts the focus into the new-user field.
    void onActivated();
    // Adds the user typed in the new-user field, with the name as password. Throws Error when the file cannot
    // be written; nothing is changed then.
    void onAddUserClicked();
    // Deletes the selected user (never "admin"). Throws Error when the file cannot be written; the user
    // then stays.
    void onDeleteUserClicked();
    // Logs in to the FTP server with the [ftp] settings as Transmit does, then disconnects, storing nothing, and
    // shows the server's replies and any error in the words of Transmit's error box.
    void onTestConnectionClicked();

    ProgramState& m_state;
    Operator& m_operator;
    FtpClient& m_ftp;
    QLineEdit* m_newUserEdit;
    QListWidget* m_userListView;
};
