#include "ui/TOKRightDlg.h"

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOKRightDlg"));
    setWindowTitle(QStringLiteral("Field mapping"));
}
