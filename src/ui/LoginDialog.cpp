#include "ui/LoginDialog.h"

#include "ui/ActivationTracker.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/LimitedEdit.h"

#include <QLabel>
#include <QPushButton>

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(QStringLiteral("Login"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(283, 103);

    Label2 = addLabel(this, "Label2", QStringLiteral("User"), 8, 9);
    edUser = addEdit(this, "edUser", QRect(56, 8, 225, 21));
    Label1 = addLabel(this, "Label1", QStringLiteral("Password"), 8, 49);
    password = addEdit(this, "Password", QRect(56, 43, 225, 21), true);
    fitLabels({Label2, Label1}, edUser->x());
    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(118, 75, 75, 25));
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(206, 75, 75, 25));
    connectOkCancel(this, OKBtn, CancelBtn);

    setTabOrder(password, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, edUser);
}

void LoginDialog::formActivate() {
    if (edUser->text().isEmpty()) {
        edUser->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        password->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool LoginDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (runsActivationHandler(this, event)) {
        runHandler([this] { formActivate(); });
    }
    return handled;
}

void LoginDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}
