#include "ui/ChangePasswordDialog.h"

#include "ui/ActivationTracker.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/LimitedEdit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TChangePwdDlg"));
    setWindowTitle(QStringLiteral("Change password"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(384, 179);

    Bevel1 = addBevel(this, QRect(8, 8, 281, 161));
    Label1 = addLabel(this, "Label1", QStringLiteral("User"), 16, 24);
    edUser = addEdit(this, "edUser", QRect(96, 24, 185, 21));
    Label9 = addLabel(this, "Label9", QStringLiteral("Old Password"), 16, 56);
    edOldPwd = addEdit(this, "edOldPwd", QRect(96, 56, 185, 21), true);
    edNewPwd = addLabel(this, "edNewPwd", QStringLiteral("New password"), 16, 96);
    edNewPwd1 = addEdit(this, "edNewPwd1", QRect(96, 96, 185, 21), true);
    Label2 = addLabel(this, "Label2", QStringLiteral("Confirm new"), 16, 136);
    edNewPwd2 = addEdit(this, "edNewPwd2", QRect(96, 128, 185, 21), true);
    fitLabels({Label1, Label9, edNewPwd, Label2}, edUser->x());
    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    connectOkCancel(this, OKBtn, CancelBtn);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, edUser);
    setTabOrder(edUser, edOldPwd);
    setTabOrder(edOldPwd, edNewPwd1);
    setTabOrder(edNewPwd1, edNewPwd2);
}

void ChangePasswordDialog::formActivate() {
    edUser->setFocus(Qt::ActiveWindowFocusReason);
}

bool ChangePasswordDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (runsActivationHandler(this, event)) {
        runHandler([this] { formActivate(); });
    }
    return handled;
}

void ChangePasswordDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}
