// The "Login" dialog.
#pragma once

#include <QDialog>

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    // Lays out the user and password fields and OK and Cancel.
    explicit TPasswordDlg(QWidget* parent = nullptr);
};
