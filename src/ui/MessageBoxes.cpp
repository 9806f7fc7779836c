#include "ui/MessageBoxes.h"

#include "base/Paths.h"
#include "ui/ActivationTracker.h"
#include "ui/DialogControls.h"
#include "ui/ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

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

void showConnectionTestBox(bool connected, const std::string& message, const std::vector<std::string>& dialogue) {
    const QString text = connected
                             ? QStringLiteral("Connection test passed: logged in with the [ftp] settings and "
                                              "disconnected. Nothing was sent or stored.")
                             : QString::fromLatin1(errorBoxText(message));
    CopyableMessageBox box(connected ? QMessageBox::NoIcon : QMessageBox::Critical, applicationTitle(), text,
                           QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ConnectionTestBox"));
    box.setTextFormat(Qt::PlainText);
    QStringList lines;
    for (const std::string& line : dialogue) {
        lines << QString::fromLatin1(line);
    }
    box.setInformativeText(lines.isEmpty()
                               ? QStringLiteral("The server sent no reply.")
                               : QStringLiteral("Dialogue with the server:\n") + lines.join(QLatin1Char('\n')));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    execModal(box);
}

void showErrorBox(const std::string& message) {
    CopyableMessageBox box(QMessageBox::Critical, applicationTitle(), QString::fromLatin1(errorBoxText(message)),
                           QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    // Only a box shown over an active window hands the activation back to it.
    noteErrorBoxShown(QApplication::activeWindow() != nullptr);
    execModal(box);
}
