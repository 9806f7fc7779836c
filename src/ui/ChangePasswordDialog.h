// The "Change password" dialog: a user's name, current password and the new one typed twice.
#pragma once

#include "ui/ModalDialog.h"

#include <string>

class QLineEdit;

// Created once and reused; no field is cleared on showing.
class ChangePasswordDialog : public ModalDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);

    // The fields as typed, in 8-bit bytes.
    std::string userName() const;
    std::string oldPassword() const;
    std::string newPassword() const;
    std::string confirmation() const;

    void clearOldPassword();

private:
    // Focus to the user name.
    void onActivated();

    QLineEdit* m_userEdit;
    QLineEdit* m_oldPasswordEdit;
    QLineEdit* m_newPasswordEdit;
    QLineEdit* m_confirmationEdit;
};
