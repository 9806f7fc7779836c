#include "ui/MessageBoxes.h"

#include "base/Paths.h"
#include "ui/DialogControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

namespace {

bool g_errorBoxClosed = false;

// The window activated last, and the one before it, whichever of the program's windows they are.
QPointer<QWidget> g_lastActivated;
QPointer<QWidget> g_activatedBefore;

class ActivationWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow()) {
            g_activatedBefore = g_lastActivated;
            g_lastActivated = static_cast<QWidget*>(object);
        }
        return false;
    }
};

// Installed as the application is created, so the first activation is already seen.
void watchWindowActivations() {
    QCoreApplication::instance()->installEventFilter(new ActivationWatcher(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(watchWindowActivations)

// Qt copies a message box's text on Ctrl+C only on Windows; operators paste these into reports.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event == QKeySequence::Copy) {
            QApplication::beep();
            QApplication::clipboard()->setText(messageBoxClipboardText(*this));
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    // Qt centres a box over its parent; the operator finds it in the middle of the screen instead.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box to its text
        centreOnScreen(this);
    }
};

} // namespace

QString applicationTitle() {
    QString name = QString::fromLatin1(executableName());
    int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString messageBoxClipboardText(const QMessageBox& box) {
    const QString rule = QString(27, QLatin1Char('-'));
    QString buttons;
    for (QAbstractButton* b : box.buttons()) {
        buttons += b->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
    }
    return rule + u'\n' + box.windowTitle() + u'\n' + rule + u'\n' + box.text() + u'\n' + rule + u'\n' + buttons +
           u'\n' + rule + u'\n';
}

// The active window, or, while the activation that followed an earlier dialog's close has not reached
// us yet (the active window is then that hidden dialog), the nearest visible window above it.
static QWidget* windowToReturnTo() {
    QWidget* w = QApplication::activeWindow();
    while (w != nullptr && !w->isVisible()) {
        w = w->parentWidget();
    }
    return w != nullptr ? w->window() : nullptr;
}

int execModal(QDialog& dialog) {
    QPointer<QWidget> previous = windowToReturnTo();
    QPointer<QWidget> focus = QApplication::focusWidget();
    int result = dialog.exec();
    if (previous && previous->isVisible()) {
        previous->activateWindow();
        // The platform reports the activation later; the caller's next dialog or message must already
        // find this window active, or nothing hands the activation back after it closes.
        if (QApplication::activeWindow() != previous) {
            QApplication::setActiveWindow(previous);
        }
        if (focus && !QApplication::focusWidget()) {
            focus->setFocus(Qt::OtherFocusReason);
        }
    }
    return result;
}

void showNoticeBox(const std::string& text) {
    CopyableMessageBox box(QMessageBox::NoIcon, applicationTitle(), QString::fromLatin1(text), QMessageBox::Ok,
                           QApplication::activeWindow());
    box.setObjectName(QStringLiteral("NoticeBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    execModal(box);
}

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.')) {
        return message + ".";
    }
    return message;
}

void showErrorBox(const std::string& message) {
    CopyableMessageBox box(QMessageBox::Critical, applicationTitle(), QString::fromLatin1(errorBoxText(message)),
                           QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    // Only a box shown over an active window hands the activation back to it.
    bool overActiveWindow = QApplication::activeWindow() != nullptr;
    g_errorBoxClosed = overActiveWindow;
    execModal(box);
}

bool consumeErrorBoxActivation() {
    bool was = g_errorBoxClosed;
    g_errorBoxClosed = false;
    return was;
}

bool activatedFromAnotherWindow(const QWidget* window) {
    return g_activatedBefore.data() != window;
}
