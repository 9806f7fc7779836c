// The "Login" dialog: the user name and password every guarded command asks for.
#pragma once

#include "ui/ModalDialog.h"

#include <string>

class QLineEdit;

// Created once and reused, so both fields keep what they held at the last closing.
class LoginDialog : public ModalDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // The fields as typed, in 8-bit bytes.
    std::string loginName() const;
    std::string password() const;

    void setLoginName(const std::string& name);
    void clearPassword();
    // Empties the name, then the password.
    void clearLoginFields();

private:
    // Focus to the password when the name field holds a name, else to the name field.
    void onActivated();

    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
};
