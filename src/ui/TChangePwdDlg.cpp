#include "ui/TChangePwdDlg.h"

TChangePwdDlg::TChangePwdDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TChangePwdDlg"));
    setWindowTitle(QStringLiteral("Change password"));
}
