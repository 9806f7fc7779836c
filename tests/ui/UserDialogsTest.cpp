/*
 * Drives the login, change-password and user-maintenance dialogs through the real main window,
 * typing and clicking as an operator would, and checks what they show, the user list in the
 * program state and the configuration file on disk. Answers for the modal windows are armed in the
 * order the windows are expected to open, then one click on a main-window button runs the whole
 * sequence, and the test waits until ModalAnswerer reports idle. armActive holds each answer back
 * until its dialog is the active window, so that the dialog's activation handling, which places
 * the focus, has already run. init writes a configuration with the users admin and bob, and each
 * test starts its own program.
 */
#include "support/OperatorRecorder.h"
#include "support/ProgramTestCase.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/LoginDialog.h"
#include "ui/MainWindow.h"
#include "ui/MessageBoxes.h"
#include "ui/ModalRunner.h"
#include "ui/UserMaintenanceDialog.h"
#include "users/UserChanges.h"
#include "users/UserList.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// admin and bob in configuration order; every config() comparison expects these lines unchanged
// unless a test changed them.
const std::string Users = "admin=secret\r\nbob=bob\r\n";

// Types into an edit as an operator would, replacing what it held.
void retype(QLineEdit* edit, const QString& text) {
    // Clearing first makes the result independent of what the field held, since fields keep their
    // text between showings.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Clicks once the answering function has returned, for a click that opens a further modal window.
void clickLater(QAbstractButton* button) {
    // The button is the timer's context, so the click is dropped if the button is destroyed before
    // the event loop gets to it.
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

// Clicks a button that must open no message; a message that opens anyway is closed and counted.
int clickExpectingNoMessage(QAbstractButton* button) {
    // The timer fires every 50 ms inside the event loop of any modal box the click opens, so it
    // can close that box and let the click return.
    int shown = 0;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++shown;
            box->reject();
        }
    });
    guard.start(50);
    QTest::mouseClick(button, Qt::LeftButton);
    // Zero means no message opened; the guard stops when it goes out of scope.
    return shown;
}

// Clicks the centre of the item's rectangle in the viewport, so the item is selected as a mouse
// would select it; a name that is not in the list clicks nothing.
void select(QListWidget* list, const QString& name) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty()) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }
}

QLineEdit* edit(const QWidget* dialog, const char* objectName) {
    return child<QLineEdit>(dialog, objectName);
}

QPushButton* button(const QWidget* window, const char* objectName) {
    return child<QPushButton>(window, objectName);
}

LoginDialog* loginDialog(const MainWindow& form) {
    return child<LoginDialog>(&form, "TPasswordDlg");
}

ChangePasswordDialog* changePasswordDialog(const MainWindow& form) {
    return child<ChangePasswordDialog>(&form, "TChangePwdDlg");
}

UserMaintenanceDialog* maintenanceDialog(const MainWindow& form) {
    return child<UserMaintenanceDialog>(&form, "TUserMaintenance");
}

// The item texts in the order the list shows them.
QStringList items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Answers a dialog of class T once it is the active window, when its activation handler has run.
template <class T> void armActive(std::function<void(T*)> act) {
    ModalAnswerer::arm<T>([act](T* d) {
        (void)QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 3000);
        act(d);
    });
}

// What a dialog showed when it came up.
struct Seen {
    QString user;
    QString password;
    QString focus;
    // For the change-password dialog this holds the two new-password fields, not list items.
    QStringList items;
};

// Empty when no widget has the focus.
QString focusName() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

// Answers the login dialog: notes what it showed, types the password (and the name, when given), then
// presses Enter, or Cancel.
void answerLogin(Seen* seen, const QString& password, const QString& name = {}, bool ok = true) {
    // Captures by value, because the answer runs after this function has returned.
    armActive<LoginDialog>([=](LoginDialog* d) {
        *seen = {edit(d, "edUser")->text(), edit(d, "Password")->text(), focusName(), {}};
        if (!ok) {
            // Cancel goes through the button, so the dialog's own cancel handling runs.
            QTest::mouseClick(button(d, "CancelBtn"), Qt::LeftButton);
            return;
        }
        // The default null name leaves the shown name untouched; an empty but non-null name would
        // clear it.
        if (!name.isNull()) {
            retype(edit(d, "edUser"), name);
        }
        retype(edit(d, "Password"), password);
        // Return triggers the dialog's default OK button.
        QTest::keyClick(edit(d, "Password"), Qt::Key_Return);
    });
}

// Answers the maintenance dialog: notes its list and focus, then runs act.
void answerMaintenance(Seen* seen, std::function<void(UserMaintenanceDialog*)> act) {
    armActive<UserMaintenanceDialog>([=](UserMaintenanceDialog* d) {
        *seen = {edit(d, "edNewUser")->text(), {}, focusName(), items(child<QListWidget>(d, "lbUsers"))};
        act(d);
    });
}

// Answers the change-password dialog with the old password and the new one typed twice.
void answerChangePassword(Seen* seen, const QString& user, const QString& oldPassword, const QString& new1,
                          const QString& new2) {
    armActive<ChangePasswordDialog>([=](ChangePasswordDialog* d) {
        *seen = {edit(d, "edUser")->text(),
                 edit(d, "edOldPwd")->text(),
                 focusName(),
                 {edit(d, "edNewPwd1")->text(), edit(d, "edNewPwd2")->text()}};
        retype(edit(d, "edUser"), user);
        retype(edit(d, "edOldPwd"), oldPassword);
        retype(edit(d, "edNewPwd1"), new1);
        retype(edit(d, "edNewPwd2"), new2);
        QTest::mouseClick(button(d, "OKBtn"), Qt::LeftButton);
    });
}

// Checks the credentials directly against the state's user list, with a recorder in place of
// message boxes, so no dialog is involved.
bool logsIn(const ProgramState& state, const std::string& name, const std::string& password,
            std::string* notice = nullptr) {
    OperatorRecorder op;
    bool accepted = checkLogin(state.userList, name, password, op);
    if (notice) {
        *notice = op.notices.empty() ? std::string() : op.notices.front();
    }
    return accepted;
}

} // namespace

class UserDialogsTest : public ProgramTestCase {
    Q_OBJECT

private:
    std::string m_configPath;

    // The report path names a file that is never written. Returns null when the program did not
    // start or its window did not become active, which each test checks.
    std::unique_ptr<Program> start() {
        auto program = m_folder->start({m_folder->path("missing-report.txt")});
        if (program) {
            program->mainWindow().show();
            if (!QTest::qWaitForWindowActive(&program->mainWindow())) {
                program.reset();
            }
        }
        return program;
    }
    std::string config() const { return m_folder->read("VarloXfer.ini"); }

private slots:
    void init() {
        ProgramTestCase::init();
        // Every test begins with the host line and the two users.
        m_folder->writeConfig("host=127.0.0.1\r\n", Users);
        m_configPath = m_folder->path("VarloXfer.ini");
    }

    void dialogsHaveTheirControlsSizesMasksAndTabOrders() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QDialog* const login = loginDialog(*form);
        QDialog* const change = changePasswordDialog(*form);
        QDialog* const maintenance = maintenanceDialog(*form);
        // For each dialog: its caption, its fixed size, the tab order of its controls and the
        // edits that mask their input.
        const struct {
            QDialog* dialog;
            QString caption;
            QSize size;
            QStringList tabOrder;
            QStringList masked;
        } cases[] = {
            {login, "Login", {283, 103}, {"Password", "OKBtn", "CancelBtn", "edUser"}, {"Password"}},
            {change,
             "Change password",
             {384, 179},
             {"OKBtn", "CancelBtn", "edUser", "edOldPwd", "edNewPwd1", "edNewPwd2"},
             {"edOldPwd", "edNewPwd1", "edNewPwd2"}},
            {maintenance,
             "User maintenance",
             {387, 487},
             {"OKBtn", "CancelBtn", "edNewUser", "btnAddUser", "lbUsers", "btnDeleteUser"},
             {}},
        };
        for (const auto& c : cases) {
            QCOMPARE(c.dialog->windowTitle(), c.caption);
            // Minimum and maximum both equal the listed size, so the dialog cannot be resized.
            QCOMPARE(c.dialog->minimumSize(), c.size);
            QCOMPARE(c.dialog->maximumSize(), c.size);
            auto* ok = c.dialog->findChild<QPushButton*>("OKBtn");
            QVERIFY(ok->isDefault());
            QCOMPARE(c.dialog->findChild<QPushButton*>("CancelBtn")->text(), QStringLiteral("Cancel"));
            // Tab order: once round the focus chain from the first control, keeping the controls.
            QStringList order;
            QWidget* const start = c.dialog->findChild<QWidget*>(c.tabOrder.front());
            QWidget* w = start;
            do {
                // Other widgets in the chain are skipped, so only the relative order of the listed
                // controls counts.
                if (c.tabOrder.contains(w->objectName())) {
                    order << w->objectName();
                }
                w = w->nextInFocusChain();
            } while (w != start);
            QCOMPARE(order, c.tabOrder);
            for (const QString& name : c.masked) {
                auto* edit = c.dialog->findChild<QLineEdit*>(name);
                // Four characters show as four asterisks, "=" included.
                edit->setText("ab=c");
                QCOMPARE(edit->displayText(), QStringLiteral("****"));
                // Cleared again, because these dialogs keep their fields for the program's later
                // showings.
                edit->clear();
            }
        }
        // Every label ends before the edit to its right, whatever the system font.
        const struct {
            QLabel* label;
            QLineEdit* edit;
        } rows[] = {
            {child<QLabel>(login, "Label2"), edit(login, "edUser")},
            {child<QLabel>(login, "Label1"), edit(login, "Password")},
            {child<QLabel>(change, "Label1"), edit(change, "edUser")},
            {child<QLabel>(change, "Label9"), edit(change, "edOldPwd")},
            {child<QLabel>(change, "edNewPwd"), edit(change, "edNewPwd1")},
            {child<QLabel>(change, "Label2"), edit(change, "edNewPwd2")},
            {child<QLabel>(maintenance, "Label1"), edit(maintenance, "edNewUser")},
        };
        for (const auto& r : rows) {
            // Both the drawn text, measured with the label's font, and the label's own box must
            // end to the left of the edit.
            const int textRight = r.label->x() + r.label->fontMetrics().horizontalAdvance(r.label->text());
            QVERIFY2(textRight < r.edit->x() && r.label->geometry().right() < r.edit->x(), qPrintable(r.label->text()));
        }
        QCOMPARE(child<QLabel>(change, "edNewPwd")->text(), QStringLiteral("New password"));
        QCOMPARE(button(maintenance, "btnAddUser")->text(), QStringLiteral("&Add User"));
        QCOMPARE(button(maintenance, "btnDeleteUser")->text(), QStringLiteral("&Delete Selected"));
        QCOMPARE(child<QListWidget>(maintenance, "lbUsers")->selectionMode(), QAbstractItemView::SingleSelection);
    }

    // "Š" and "€" are typed as an operator types them and reach the checks as their code-page bytes.
    void windowsCharactersAreTypedAsTheirBytes() {
        // A dialog built on its own, without a running program.
        LoginDialog d;
        typeText(edit(&d, "edUser"), QStringLiteral("\u0160imon \u20ac"));
        // The dash becomes one byte and the other character is dropped, so two typed characters
        // yield a single byte.
        typeText(edit(&d, "Password"), QStringLiteral("\u2013\u4e2d"));
        QCOMPARE(d.loginName(), std::string("\x8Aimon \x80"));
        QCOMPARE(d.password(), std::string("\x96"));
        // In the other direction, a code-page byte name is shown as its Unicode character.
        d.setLoginName("\x9Aimon");
        QCOMPARE(edit(&d, "edUser")->text(), QStringLiteral("\u0161imon"));
    }

    void loginFieldsAndFocusCarryOverBetweenShowings() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        // An empty name puts the focus into the name field; the dialog stands in the middle of the screen.
        Seen first;
        QPoint centre;
        QString focusOnReturn;
        armActive<LoginDialog>([&](LoginDialog* d) {
            first = {edit(d, "edUser")->text(), edit(d, "Password")->text(), focusName(), {}};
            centre = d->frameGeometry().center();
            // The typed name, which Escape must not discard.
            QTest::keyClicks(edit(d, "edUser"), "bob");
            // Back from another program, the focus stays in the name being typed.
            QApplication::setActiveWindow(nullptr);
            QApplication::setActiveWindow(d);
            focusOnReturn = focusName();
            // Escape closes the dialog without accepting.
            QTest::keyClick(edit(d, "edUser"), Qt::Key_Escape);
        });
        // Shows the dialog modally by itself rather than through a main-window button.
        execModal(*loginDialog(*form));
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(first.focus, QStringLiteral("edUser"));
        QCOMPARE(focusOnReturn, QStringLiteral("edUser"));
        QCOMPARE(first.user, QString());
        // Within two pixels of the screen centre, to allow for rounding.
        QVERIFY((centre - form->screen()->geometry().center()).manhattanLength() <= 2);
        // The name typed before Escape is kept for the next showing.
        QCOMPARE(edit(loginDialog(*form), "edUser")->text(), QStringLiteral("bob"));

        // User maintenance always opens with "admin" and the focus in the password field; a refused
        // password stays in the field for the next showing.
        Seen seen;
        QString notice;
        // A wrong password for admin, typed without touching the name.
        answerLogin(&seen, "wrong");
        ModalAnswerer::acceptMessageBox(&notice);
        QTest::mouseClick(button(form, "btnMaintenance"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        // Shown as admin, although the last showing kept "bob".
        QCOMPARE(seen.user, QStringLiteral("admin"));
        QCOMPARE(seen.focus, QStringLiteral("Password"));
        QCOMPARE(notice, QStringLiteral("Incorrect login."));
        // After the refused login, the focus returns to Memo1 in the main window.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(child<QPlainTextEdit>(form, "Memo1")));

        // Cancel: no message, nothing touched.
        answerLogin(&seen, "", {}, false);
        QTest::mouseClick(button(form, "btnMaintenance"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        // The refused password still fills the field when the dialog shows again.
        QCOMPARE(seen.password, QStringLiteral("wrong"));
        QCOMPARE(edit(loginDialog(*form), "Password")->text(), QStringLiteral("wrong"));
        QCOMPARE(edit(loginDialog(*form), "edUser")->text(), QStringLiteral("admin"));
    }

    void maintenanceNeedsTheNameTypedExactlyAsAdmin() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        Seen seen;
        QString notice;
        // The right password, but with the name typed as "Admin".
        answerLogin(&seen, "secret", "Admin");
        ModalAnswerer::acceptMessageBox(&notice);
        QTest::mouseClick(button(form, "btnMaintenance"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        // The login check accepts the name in any letter case, but maintenance wants exactly
        // "admin".
        QCOMPARE(notice, QStringLiteral("Must be administrator."));
        QCOMPARE(edit(loginDialog(*form), "Password")->text(), QString()); // the login itself was accepted
        // The name stays as it was typed.
        QCOMPARE(edit(loginDialog(*form), "edUser")->text(), QStringLiteral("Admin"));
    }

    void addUserReachesFileListAndLogin() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        Seen login, opened, afterAdd, afterRepeats;
        QString notice;
        int unexpected = 0;
        answerLogin(&login, "secret");
        answerMaintenance(&opened, [&unexpected](UserMaintenanceDialog* d) {
            // Deferred to the event loop, so that the clicks and the windows they open run after
            // this answer has returned.
            QTimer::singleShot(0, d, [d, &unexpected] {
                unexpected += clickExpectingNoMessage(button(d, "btnAddUser")); // empty name: nothing
                QTest::keyClicks(edit(d, "edNewUser"), "carol");
                // Adding carol opens the notice armed next, and the dialog then shows again for
                // afterAdd.
                QTest::mouseClick(button(d, "btnAddUser"), Qt::LeftButton);
            });
        });
        ModalAnswerer::acceptMessageBox(&notice);
        answerMaintenance(&afterAdd, [&unexpected](UserMaintenanceDialog* d) {
            // Names already present, in any letter case, are refused without a message.
            QTimer::singleShot(0, d, [d, &unexpected] {
                // "carol" exactly, then "CAROL", "Bob" and "ADMIN" as other letter cases of
                // existing names.
                for (const char* name : {"carol", "CAROL", "Bob", "ADMIN"}) {
                    retype(edit(d, "edNewUser"), name);
                    unexpected += clickExpectingNoMessage(button(d, "btnAddUser"));
                }
            });
        });
        // A name the configuration file could not give back as typed is refused with a message.
        answerMaintenance(&afterRepeats, [](UserMaintenanceDialog* d) {
            QTimer::singleShot(0, d, [d] {
                // A name containing "=", the character that separates name and password in each
                // users line.
                retype(edit(d, "edNewUser"), "a=b");
                QTest::mouseClick(button(d, "btnAddUser"), Qt::LeftButton);
            });
        });
        QString refusal;
        ModalAnswerer::acceptMessageBox(&refusal);
        Seen afterRefusal;
        answerMaintenance(&afterRefusal, [](UserMaintenanceDialog* d) {
            // Escape on the list closes the last showing of the dialog.
            QTest::keyClick(child<QListWidget>(d, "lbUsers"), Qt::Key_Escape);
        });
        // This single click runs every armed showing in turn.
        QTest::mouseClick(button(form, "btnMaintenance"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(refusal, QString::fromLatin1(UnstorableUserNameMessage));
        // The refused name was not added.
        QCOMPARE(afterRefusal.items, (QStringList{"admin", "bob", "carol"}));

        QCOMPARE(unexpected, 0);
        QCOMPARE(opened.items, (QStringList{"admin", "bob"}));
        // The dialog opens with the focus in the new-user field.
        QCOMPARE(opened.focus, QStringLiteral("edNewUser"));
        QCOMPARE(notice, QStringLiteral("Password was set to username. Use \"Change Password\" button in main form "
                                        "to change it if necessary"));
        QCOMPARE(afterAdd.items, (QStringList{"admin", "bob", "carol"}));
        QCOMPARE(afterAdd.user, QStringLiteral("carol")); // the typed name stays
        QCOMPARE(afterRepeats.items, (QStringList{"admin", "bob", "carol"}));
        // The new user gets the name as password and is appended after the existing users.
        QCOMPARE(program->state().userList, (std::vector<std::string>{"admin=secret", "bob=bob", "carol=carol"}));
        // The file is rewritten with the ftp section kept and carol added at the end.
        QCOMPARE(config(), "[ftp]\r\nhost=127.0.0.1\r\n[users]\r\n" + Users + "carol=carol\r\n");
        QVERIFY(logsIn(program->state(), "carol", "carol"));
        // The focus goes back to Memo1 once the dialogs have closed.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(child<QPlainTextEdit>(form, "Memo1")));
    }

    void deleteUserButNeverTheAdministrator() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        Seen login, opened, afterDelete, afterRefusal;
        QString notice;
        int unexpected = 0;
        answerLogin(&login, "secret");
        answerMaintenance(&opened, [&unexpected](UserMaintenanceDialog* d) {
            QTimer::singleShot(0, d, [d, &unexpected] {
                // With nothing selected, delete does nothing.
                unexpected += clickExpectingNoMessage(button(d, "btnDeleteUser")); // nothing selected: nothing
                select(child<QListWidget>(d, "lbUsers"), "bob");
                // Deleting bob asks nothing and shows nothing.
                unexpected += clickExpectingNoMessage(button(d, "btnDeleteUser"));
            });
        });
        answerMaintenance(&afterDelete, [](UserMaintenanceDialog* d) {
            // Selected within the answer, while the delete click is deferred because it opens the
            // refusal notice.
            select(child<QListWidget>(d, "lbUsers"), "admin");
            clickLater(button(d, "btnDeleteUser"));
        });
        ModalAnswerer::acceptMessageBox(&notice);
        answerMaintenance(&afterRefusal,
                          [](UserMaintenanceDialog* d) { QTest::mouseClick(button(d, "OKBtn"), Qt::LeftButton); });
        QTest::mouseClick(button(form, "btnMaintenance"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());

        QCOMPARE(unexpected, 0);
        QCOMPARE(afterDelete.items, (QStringList{"admin"}));
        QCOMPARE(notice, QStringLiteral("It is not allowed to delete the administrator"));
        QCOMPARE(afterRefusal.items, (QStringList{"admin"}));
        // bob is gone from both the state and the file.
        QCOMPARE(program->state().userList, (std::vector<std::string>{"admin=secret"}));
        QCOMPARE(config(), std::string("[ftp]\r\nhost=127.0.0.1\r\n[users]\r\nadmin=secret\r\n"));
        std::string refusal;
        QVERIFY(!logsIn(program->state(), "bob", "bob", &refusal));
        // A name that no longer exists is refused without the final full stop.
        QCOMPARE(refusal, std::string("Incorrect login"));
    }

    void readOnlyConfigurationChangesNothingAndShowsTheWriteError() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        // A read-only configuration makes saving fail.
        chmod(m_configPath.c_str(), 0444);
        const QString error = QString::fromLatin1("Unable to write to " + m_configPath + ".");
        Seen login, opened, afterAdd, afterDelete, change;
        QString addError, deleteError, changeError;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        answerLogin(&login, "secret");
        answerMaintenance(&opened, [](UserMaintenanceDialog* d) {
            QTest::keyClicks(edit(d, "edNewUser"), "carol");
            clickLater(button(d, "btnAddUser"));
        });
        // The add's error box also reports its icon, which must be Critical.
        ModalAnswerer::acceptMessageBox(&addError, nullptr, &icon);
        answerMaintenance(&afterAdd, [](UserMaintenanceDialog* d) {
            select(child<QListWidget>(d, "lbUsers"), "bob");
            clickLater(button(d, "btnDeleteUser"));
        });
        ModalAnswerer::acceptMessageBox(&deleteError);
        answerMaintenance(&afterDelete, [](UserMaintenanceDialog* d) { d->reject(); });
        QTest::mouseClick(button(form, "btnMaintenance"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());

        QCOMPARE(addError, error);
        QCOMPARE(icon, QMessageBox::Critical);
        // The failed add leaves the list as it was.
        QCOMPARE(afterAdd.items, (QStringList{"admin", "bob"}));
        QCOMPARE(deleteError, error);
        QCOMPARE(afterDelete.items, (QStringList{"admin", "bob"}));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(child<QPlainTextEdit>(form, "Memo1")));

        // Changes bob's password after the user maintenance attempts.
        answerChangePassword(&change, "bob", "bob", "new", "new");
        ModalAnswerer::acceptMessageBox(&changeError);
        QTest::mouseClick(button(form, "btnChangePwd"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(changeError, error);

        // After all three failures, both the state and the file are unchanged.
        QCOMPARE(program->state().userList, (std::vector<std::string>{"admin=secret", "bob=bob"}));
        QCOMPARE(config(), "[ftp]\r\nhost=127.0.0.1\r\n[users]\r\n" + Users);
    }

    void changePasswordChecksOldAndNewPasswords() {
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        Seen first, second, third;
        QString wrongOld, mismatch;

        // "BOB" names bob in another letter case; the old password is wrong, and the new ones
        // contain "=".
        answerChangePassword(&first, "BOB", "nope", "n=1", "n=1");
        ModalAnswerer::acceptMessageBox(&wrongOld);
        QTest::mouseClick(button(form, "btnChangePwd"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(first.focus, QStringLiteral("edUser"));
        // The full stop marks a known name with a wrong password.
        QCOMPARE(wrongOld, QStringLiteral("Incorrect login."));
        // A wrong old password stays in its field.
        QCOMPARE(edit(changePasswordDialog(*form), "edOldPwd")->text(), QStringLiteral("nope"));

        // "n=1" against "N=1": the two new passwords must match in letter case.
        answerChangePassword(&second, "BOB", "bob", "n=1", "N=1");
        ModalAnswerer::acceptMessageBox(&mismatch);
        QTest::mouseClick(button(form, "btnChangePwd"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(second.user, QStringLiteral("BOB")); // fields kept from the last showing
        QCOMPARE(second.password, QStringLiteral("nope"));
        QCOMPARE(second.items, (QStringList{"n=1", "n=1"}));
        // The focus starts in the name field even when the fields are already filled.
        QCOMPARE(second.focus, QStringLiteral("edUser"));
        QCOMPARE(mismatch, QStringLiteral("New passwords don't match."));
        // A mismatch clears the old password, unlike a wrong old password.
        QCOMPARE(edit(changePasswordDialog(*form), "edOldPwd")->text(), QString());
        QCOMPARE(program->state().userList, (std::vector<std::string>{"admin=secret", "bob=bob"}));

        // Success: no message; the name takes the letter case typed here.
        answerChangePassword(&third, "BOB", "bob", "n=1", "n=1");
        QTest::mouseClick(button(form, "btnChangePwd"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        QCOMPARE(edit(changePasswordDialog(*form), "edOldPwd")->text(), QString());
        // The new-password fields keep their text, while the old password is cleared.
        QCOMPARE(edit(changePasswordDialog(*form), "edNewPwd1")->text(), QStringLiteral("n=1"));
        // bob's entry is replaced in its place under the name as typed, and the line reads
        // "BOB=n=1".
        QCOMPARE(program->state().userList, (std::vector<std::string>{"admin=secret", "BOB=n=1"}));
        QCOMPARE(config(), std::string("[ftp]\r\nhost=127.0.0.1\r\n[users]\r\nadmin=secret\r\nBOB=n=1\r\n"));
        std::string refusal;
        // The old password is now refused, with the full stop, because the name still matches.
        QVERIFY(!logsIn(program->state(), "bob", "bob", &refusal));
        QCOMPARE(refusal, std::string("Incorrect login."));
        // The new password containing "=" is accepted for "bob", although the entry is stored as
        // "BOB".
        QVERIFY(logsIn(program->state(), "bob", "n=1"));

        // Cancel changes nothing and shows nothing.
        armActive<ChangePasswordDialog>([](ChangePasswordDialog* d) {
            retype(edit(d, "edOldPwd"), "n=1");
            retype(edit(d, "edNewPwd1"), "x");
            retype(edit(d, "edNewPwd2"), "x");
            QTest::mouseClick(button(d, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(button(form, "btnChangePwd"), Qt::LeftButton);
        QTRY_VERIFY(ModalAnswerer::idle());
        // The list still holds the password from the successful change.
        QCOMPARE(program->state().userList, (std::vector<std::string>{"admin=secret", "BOB=n=1"}));
    }
};

QTEST_MAIN(UserDialogsTest)
#include "UserDialogsTest.moc"
