/*
 * Keeps the user list in step with the configuration file and tests the FTP login. On each
 * activation, the list view is refilled from the state's user list. Add and Delete go through
 * addUser and deleteUser with the state's configuration and journal, and the view changes only
 * after they succeed. The connection test uses the shared FTP client and the state's FTP settings,
 * and shows its outcome in a box.
 */
#include "ui/UserMaintenanceDialog.h"

#include "state/ProgramState.h"
#include "transfer/ConnectionTest.h"
#include "ui/CodePageText.h"
#include "ui/DialogControls.h"
#include "ui/LimitedEdit.h"
#include "ui/MessageBoxes.h"
#include "users/UserChanges.h"
#include "users/UserList.h"

#include <QApplication>
#include <QScopeGuard>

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

// The state, the operator and the FTP client are held by reference, so all three must outlive the
// dialog.
UserMaintenanceDialog::UserMaintenanceDialog(ProgramState& state, Operator& op, FtpClient& ftp, QWidget* parent)
    : ModalDialog(parent, "TUserMaintenance", QStringLiteral("User maintenance"), QSize(387, 487), Font::Design),
      m_state(state), m_operator(op), m_ftp(ftp) {
    addBevel(this, QRect(8, 8, 281, 473));
    QLabel* newUserLabel = addLabel(this, "Label1", QStringLiteral("New user"), 16, 24);
    m_newUserEdit = addEdit(this, "edNewUser", QRect(64, 24, 121, 21));
    fitLabels({newUserLabel}, m_newUserEdit->x());
    QPushButton* addUserButton = addButton(this, "btnAddUser", QStringLiteral("&Add User"), QRect(200, 24, 81, 25));
    QPushButton* deleteUserButton =
        addButton(this, "btnDeleteUser", QStringLiteral("&Delete Selected"), QRect(80, 56, 97, 25));

    m_userListView = new QListWidget(this);
    m_userListView->setObjectName(QStringLiteral("lbUsers"));
    m_userListView->setGeometry(16, 88, 265, 385);
    m_userListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_userListView->setSortingEnabled(false);
    // The delegate is parented to the list view and is deleted with it.
    m_userListView->setItemDelegate(new FixedHeightItems(m_userListView));

    QPushButton* okButton = addButton(this, "OKBtn", QStringLiteral("OK"), QRect(300, 8, 75, 25));
    QPushButton* cancelButton = addButton(this, "CancelBtn", QStringLiteral("Cancel"), QRect(300, 38, 75, 25));
    connectOkCancel(this, okButton, cancelButton);
    // Below Cancel, as wide as the dialog's margin allows for its caption.
    QPushButton* testConnectionButton =
        addButton(this, "btnTestConnection", QStringLiteral("&Test connection"), QRect(296, 68, 87, 25));

    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, m_newUserEdit);
    setTabOrder(m_newUserEdit, addUserButton);
    setTabOrder(addUserButton, m_userListView);
    setTabOrder(m_userListView, deleteUserButton);
    setTabOrder(deleteUserButton, testConnectionButton);

    connect(addUserButton, &QPushButton::clicked, this, [this] { runHandler([this] { onAddUserClicked(); }); });
    connect(deleteUserButton, &QPushButton::clicked, this, [this] { runHandler([this] { onDeleteUserClicked(); }); });
    connect(testConnectionButton, &QPushButton::clicked, this,
            [this] { runHandler([this] { onTestConnectionClicked(); }); });
    // onActivated is handed to ModalDialog to run on activation, not tied to a button.
    setActivationHandler([this] { onActivated(); });
}

void UserMaintenanceDialog::onActivated() {
    // Clearing first keeps repeated activations from duplicating names.
    m_userListView->clear();
    for (const std::string& name : userNames(m_state.userList)) {
        // Names are decoded from the code page here and encoded back with toCodePage on delete, so
        // a shown name maps to the stored bytes.
        m_userListView->addItem(fromCodePage(name));
    }
    m_newUserEdit->setFocus(Qt::ActiveWindowFocusReason);
}

void UserMaintenanceDialog::onAddUserClicked() {
    const QString name = m_newUserEdit->text();
    const std::string bytes = editText(m_newUserEdit);
    // An empty name skips this check and is left to addUser to accept or refuse.
    if (!bytes.empty() && !isStorableUserName(bytes)) {
        showNoticeBox(UnstorableUserNameMessage);
        return;
    }
    // The file is written before anything is shown, so the list never holds a user the file lacks.
    if (!addUser(m_state.userList, *m_state.config, bytes, m_state.journal.get())) {
        // A refused add leaves the list view unchanged.
        return;
    }
    m_userListView->addItem(name);
    showNoticeBox(PasswordSetToNameMessage);
}

void UserMaintenanceDialog::onDeleteUserClicked() {
    const QList<QListWidgetItem*> selected = m_userListView->selectedItems();
    // With nothing selected the button does nothing.
    if (selected.isEmpty()) {
        return;
    }
    // SingleSelection allows at most one selected item, so the front item is the only one.
    QListWidgetItem* item = selected.front();
    if (deleteUser(m_state.userList, *m_state.config, toCodePage(item->text()), m_operator, m_state.journal.get())) {
        // The item is removed from the view only after deleteUser has reported success.
        delete item;
    }
}

void UserMaintenanceDialog::onTestConnectionClicked() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor if testFtpConnection throws.
    auto idle = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const ConnectionTestResult result = testFtpConnection(m_ftp, m_state.ftp, m_state.journal.get(), AdministratorName);
    // On the normal path the guard is dismissed and the cursor is restored by hand, so the result
    // box does not appear under a wait cursor.
    idle.dismiss();
    QApplication::restoreOverrideCursor();
    showConnectionTestBox(result.connected, result.message, result.dialogue);
}
