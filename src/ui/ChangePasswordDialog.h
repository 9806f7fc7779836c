// The "Change password" dialog: a user's name, current password and the new one typed twice.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Created once and reused; no field is cleared on showing.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);

    // Activation handler: focus to edUser.
    void formActivate();

    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* edOldPwd = nullptr;
    QLabel* edNewPwd = nullptr; // the "New password" label
    QLineEdit* edNewPwd1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edNewPwd2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
