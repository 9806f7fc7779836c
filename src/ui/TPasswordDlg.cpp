/*
 * Builds the fixed-size "Login" dialog with user and password fields. Each time the dialog is
 * activated, the focus goes to the field the operator still has to fill: the user field when it is
 * empty, otherwise the password.
 */
#include "ui/TPasswordDlg.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/LimitedEdit.h"

#include <QLabel>
#include <QPushButton>

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(QStringLiteral("Login"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(283, 103);

    Label2 = AddLabel(this, "Label2", QStringLiteral("User"), 8, 9);
    edUser = AddEdit(this, "edUser", QRect(56, 8, 225, 21));
    Label1 = AddLabel(this, "Label1", QStringLiteral("Password"), 8, 49);
    Password = AddEdit(this, "Password", QRect(56, 43, 225, 21), true);
    FitLabels({Label2, Label1}, edUser->x());
    OKBtn = AddButton(this, "OKBtn", QStringLiteral("OK"), QRect(118, 75, 75, 25));
    CancelBtn = AddButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(206, 75, 75, 25));
    ConnectOkCancel(this, OKBtn, CancelBtn);

    // Tab runs from the password through OK and Cancel back to the user field.
    setTabOrder(Password, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, edUser);
}

void TPasswordDlg::FormActivate() {
    // When a caller has already put a name in the user field, the focus goes straight to the
    // password.
    if (edUser->text().isEmpty()) {
        edUser->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        Password->setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool TPasswordDlg::event(QEvent* event) {
    // The base class handles the event first, and the activation handler runs after it only for
    // the events RunsActivationHandler picks out.
    const bool handled = QDialog::event(event);
    if (RunsActivationHandler(this, event)) {
        RunHandler([this] { FormActivate(); });
    }
    return handled;
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    CentreOnScreen(this);
    QDialog::showEvent(event);
}
