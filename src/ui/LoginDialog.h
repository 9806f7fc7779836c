// The "Login" dialog: the user name and password every guarded command asks for.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Created once and reused, so both fields keep what they held at the last closing.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Activation handler: focus to Password when edUser holds a name, else to edUser.
    void formActivate();

    QLabel* Label2 = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
