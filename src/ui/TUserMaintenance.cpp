#include "ui/TUserMaintenance.h"

TUserMaintenance::TUserMaintenance(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TUserMaintenance"));
    setWindowTitle(QStringLiteral("User maintenance"));
}
