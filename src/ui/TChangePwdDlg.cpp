/*
 * Builds the change-password dialog with every control at a fixed design position and size. It
 * wires OK and Cancel, and it puts focus on the user field each time the dialog is activated.
 */
#include "ui/TChangePwdDlg.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/LimitedEdit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TChangePwdDlg::TChangePwdDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TChangePwdDlg"));
    setWindowTitle(QStringLiteral("Change password"));
    // The controls inherit this font, the one their pixel positions were laid out for.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(384, 179);

    Bevel1 = AddBevel(this, QRect(8, 8, 281, 161));
    Label1 = AddLabel(this, "Label1", QStringLiteral("User"), 16, 24);
    edUser = AddEdit(this, "edUser", QRect(96, 24, 185, 21));
    Label9 = AddLabel(this, "Label9", QStringLiteral("Old Password"), 16, 56);
    edOldPwd = AddEdit(this, "edOldPwd", QRect(96, 56, 185, 21), true);
    edNewPwd = AddLabel(this, "edNewPwd", QStringLiteral("New password"), 16, 96);
    edNewPwd1 = AddEdit(this, "edNewPwd1", QRect(96, 96, 185, 21), true);
    Label2 = AddLabel(this, "Label2", QStringLiteral("Confirm new"), 16, 136);
    edNewPwd2 = AddEdit(this, "edNewPwd2", QRect(96, 128, 185, 21), true);
    FitLabels({Label1, Label9, edNewPwd, Label2}, edUser->x());
    OKBtn = AddButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    CancelBtn = AddButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    ConnectOkCancel(this, OKBtn, CancelBtn);

    // The tab order starts at the buttons: OK, Cancel, then user, old password, new password and
    // confirmation.
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, edUser);
    setTabOrder(edUser, edOldPwd);
    setTabOrder(edOldPwd, edNewPwd1);
    setTabOrder(edNewPwd1, edNewPwd2);
}

void TChangePwdDlg::FormActivate() {
    // Runs on every activation the check accepts, so focus goes to the user field and not to the
    // last focused control.
    edUser->setFocus(Qt::ActiveWindowFocusReason);
}

bool TChangePwdDlg::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // QDialog handles the event first; the activation handler then runs inside RunHandler.
    if (RunsActivationHandler(this, event)) {
        RunHandler([this] { FormActivate(); });
    }
    return handled;
}

void TChangePwdDlg::showEvent(QShowEvent* event) {
    CentreOnScreen(this);
    QDialog::showEvent(event);
}
