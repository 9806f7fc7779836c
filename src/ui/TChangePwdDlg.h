// The "Change password" dialog.
#pragma once

#include <QDialog>

class TChangePwdDlg : public QDialog {
    Q_OBJECT
public:
    explicit TChangePwdDlg(QWidget* parent = nullptr);
};
