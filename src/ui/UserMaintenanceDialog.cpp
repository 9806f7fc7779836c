#include "ui/UserMaintenanceDialog.h"

#include "ui/ActivationTracker.h"
#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"
#include "ui/MainWindow.h"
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
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }
};

} // namespace

UserMaintenanceDialog::UserMaintenanceDialog(MainWindow* form) : QDialog(form), m_form(form) {
    setObjectName(QStringLiteral("TUserMaintenance"));
    setWindowTitle(QStringLiteral("User maintenance"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(387, 487);

    Bevel1 = addBevel(this, QRect(8, 8, 281, 473));
    Label1 = addLabel(this, "Label1", QStringLiteral("New user"), 16, 24);
    edNewUser = addEdit(this, "edNewUser", QRect(64, 24, 121, 21));
    fitLabels({Label1}, edNewUser->x());
    btnAddUser = addButton(this, "btnAddUser", QStringLiteral("&Add User"), QRect(200, 24, 81, 25));
    btnDeleteUser = addButton(this, "btnDeleteUser", QStringLiteral("&Delete Selected"), QRect(80, 56, 97, 25));

    lbUsers = new QListWidget(this);
    lbUsers->setObjectName(QStringLiteral("lbUsers"));
    lbUsers->setGeometry(16, 88, 265, 385);
    lbUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lbUsers->setSortingEnabled(false);
    lbUsers->setItemDelegate(new FixedHeightItems(lbUsers));

    OKBtn = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    CancelBtn = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    connectOkCancel(this, OKBtn, CancelBtn);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, edNewUser);
    setTabOrder(edNewUser, btnAddUser);
    setTabOrder(btnAddUser, lbUsers);
    setTabOrder(lbUsers, btnDeleteUser);

    connect(btnAddUser, &QPushButton::clicked, this, [this] { runHandler([this] { btnAddUserClick(); }); });
    connect(btnDeleteUser, &QPushButton::clicked, this, [this] { runHandler([this] { btnDeleteUserClick(); }); });
}

void UserMaintenanceDialog::formActivate() {
    lbUsers->clear();
    for (const std::string& name : userNames(m_form->userList)) {
        lbUsers->addItem(QString::fromLatin1(name));
    }
    edNewUser->setFocus(Qt::ActiveWindowFocusReason);
}

void UserMaintenanceDialog::btnAddUserClick() {
    const QString name = edNewUser->text();
    const std::string bytes = editText(edNewUser);
    if (!bytes.empty() && !isStorableUserName(bytes)) {
        showNoticeBox(UnstorableUserNameMessage);
        return;
    }
    // The file is written before anything is shown, so the list never holds a user the file lacks.
    if (!addUser(m_form->userList, *m_form->ConfigIni, bytes)) {
        return;
    }
    lbUsers->addItem(name);
    showNoticeBox(PasswordSetToNameMessage);
}

void UserMaintenanceDialog::btnDeleteUserClick() {
    const QList<QListWidgetItem*> selected = lbUsers->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    QListWidgetItem* item = selected.front();
    if (deleteUser(m_form->userList, *m_form->ConfigIni, item->text().toLatin1().toStdString(), *m_form)) {
        delete item;
    }
}

bool UserMaintenanceDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (runsActivationHandler(this, event)) {
        runHandler([this] { formActivate(); });
    }
    return handled;
}

void UserMaintenanceDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}
