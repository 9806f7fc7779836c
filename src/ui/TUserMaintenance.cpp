/*
 * Lets the administrator add and delete users. The list widget is refilled from the main window's
 * UserList on each activation. Add and Delete go through AddUser and DeleteUser, which are given
 * both UserList and the configuration file, and the list widget changes only after they succeed.
 * The dialog keeps no user data of its own.
 */
#include "ui/TUserMaintenance.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/TForm1.h"
#include "ui/LimitedEdit.h"
#include "users/UserChanges.h"
#include "users/UserList.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// List items are 13 pixels high whatever the font.
class FixedHeightItems : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is fixed; the width still comes from the default delegate.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }
};

} // namespace

// The form is both the parent, so Qt deletes the dialog with it, and the holder of UserList and
// ConfigIni, so it must outlive the dialog.
TUserMaintenance::TUserMaintenance(TForm1* form) : QDialog(form), m_form(form) {
    setObjectName(QStringLiteral("TUserMaintenance"));
    setWindowTitle(QStringLiteral("User maintenance"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(387, 487);

    Bevel1 = AddBevel(this, QRect(8, 8, 281, 473));
    Label1 = AddLabel(this, "Label1", QStringLiteral("New user"), 16, 24);
    edNewUser = AddEdit(this, "edNewUser", QRect(64, 24, 121, 21));
    FitLabels({Label1}, edNewUser->x());
    btnAddUser = AddButton(this, "btnAddUser", QStringLiteral("&Add User"), QRect(200, 24, 81, 25));
    btnDeleteUser = AddButton(this, "btnDeleteUser", QStringLiteral("&Delete Selected"), QRect(80, 56, 97, 25));

    lbUsers = new QListWidget(this);
    lbUsers->setObjectName(QStringLiteral("lbUsers"));
    lbUsers->setGeometry(16, 88, 265, 385);
    lbUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lbUsers->setSortingEnabled(false);
    // The delegate is parented to the list and is deleted with it.
    lbUsers->setItemDelegate(new FixedHeightItems(lbUsers));

    OKBtn = AddButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    CancelBtn = AddButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    ConnectOkCancel(this, OKBtn, CancelBtn);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, edNewUser);
    setTabOrder(edNewUser, btnAddUser);
    setTabOrder(btnAddUser, lbUsers);
    setTabOrder(lbUsers, btnDeleteUser);

    connect(btnAddUser, &QPushButton::clicked, this, [this] { RunHandler([this] { btnAddUserClick(); }); });
    connect(btnDeleteUser, &QPushButton::clicked, this, [this] { RunHandler([this] { btnDeleteUserClick(); }); });
}

void TUserMaintenance::FormActivate() {
    // Clearing first keeps repeated activations from duplicating names, and the names are decoded
    // as Latin-1.
    lbUsers->clear();
    for (const std::string& name : UserNames(m_form->UserList)) {
        lbUsers->addItem(QString::fromLatin1(name));
    }
    edNewUser->setFocus(Qt::ActiveWindowFocusReason);
}

void TUserMaintenance::btnAddUserClick() {
    // The QString is kept for display, while the bytes from EditText are what is checked and
    // stored.
    const QString name = edNewUser->text();
    const std::string bytes = EditText(edNewUser);
    // An empty name skips this check and is left to AddUser to accept or refuse.
    if (!bytes.empty() && !IsStorableUserName(bytes)) {
        ShowNotice(UnstorableUserNameMessage);
        return;
    }
    // The file is written before anything is shown, so the list never holds a user the file lacks.
    if (!AddUser(m_form->UserList, *m_form->ConfigIni, bytes)) {
        // A refused add leaves the list widget unchanged.
        return;
    }
    lbUsers->addItem(name);
    ShowNotice(PasswordSetToNameMessage);
}

void TUserMaintenance::btnDeleteUserClick() {
    const QList<QListWidgetItem*> selected = lbUsers->selectedItems();
    // With nothing selected the button does nothing.
    if (selected.isEmpty()) {
        return;
    }
    // SingleSelection allows at most one selected item, so the front item is the only one.
    QListWidgetItem* item = selected.front();
    // The text is turned back into Latin-1 bytes, the reverse of how FormActivate added it, and
    // the form is passed as the Operator that reports refusals.
    if (DeleteUser(m_form->UserList, *m_form->ConfigIni, item->text().toLatin1().toStdString(), *m_form)) {
        // Deleting the item removes it from the list widget, and this happens only once DeleteUser
        // has reported success.
        delete item;
    }
}

bool TUserMaintenance::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (RunsActivationHandler(this, event)) {
        RunHandler([this] { FormActivate(); });
    }
    return handled;
}

void TUserMaintenance::showEvent(QShowEvent* event) {
    // The dialog is reused, so it is centred on every show.
    CentreOnScreen(this);
    QDialog::showEvent(event);
}
