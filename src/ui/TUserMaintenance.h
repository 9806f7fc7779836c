// The "User maintenance" dialog.
#pragma once

#include <QDialog>

class TUserMaintenance : public QDialog {
    Q_OBJECT
public:
    explicit TUserMaintenance(QWidget* parent = nullptr);
};
