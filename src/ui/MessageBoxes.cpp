/*
 * Builds the program's modal message boxes: notices, errors and the connection-test result. Each
 * is titled from the executable's name, shows plain text and has one OK that is both the default
 * and the escape button. Each box is a CopyableMessageBox, which copies a framed text of title,
 * message and button captions on the copy shortcut and centres itself on the screen once shown.
 * Error boxes also tell the activation tracker whether an active window existed to take the
 * activation back.
 */
#include "ui/MessageBoxes.h"

#include "base/Paths.h"
#include "ui/ActivationTracker.h"
#include "ui/CodePageText.h"
#include "ui/DialogControls.h"
#include "ui/ModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// Qt copies a message box's text on Ctrl+C only on Windows; operators paste these into reports.
class CopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Comparing with QKeySequence::Copy matches the platform's own copy shortcut.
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
    // The name is cut at its first dot and its tail lowercased, for example "REPORT.EXE" becomes
    // "REPORT", then "Report".
    QString name = QFile::decodeName(QByteArray::fromStdString(executableName()));
    int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    // Names of one character are left as they are.
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

QString messageBoxClipboardText(const QMessageBox& box) {
    // The result is a rule of 27 dashes, the title, a rule, the message, a rule, the button
    // captions and a final rule, each on its own line.
    const QString rule = QString(27, QLatin1Char('-'));
    QString buttons;
    for (QAbstractButton* b : box.buttons()) {
        // Mnemonic ampersands are dropped, so "&OK" becomes "OK". Every caption, the last
        // included, is followed by three spaces.
        buttons += b->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
    }
    return rule + u'\n' + box.windowTitle() + u'\n' + rule + u'\n' + box.text() + u'\n' + rule + u'\n' + buttons +
           u'\n' + rule + u'\n';
}

void showNoticeBox(const DisplayText& text) {
    // With no active window, the box has no parent.
    CopyableMessageBox box(QMessageBox::NoIcon, applicationTitle(), displayString(text), QMessageBox::Ok,
                           QApplication::activeWindow());
    box.setObjectName(QStringLiteral("NoticeBox"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    execModal(box);
}

DisplayText errorBoxText(const DisplayText& message) {
    const std::string bytes = message.bytes();
    DisplayText shown = message;
    // A full stop is added when the last byte sorts above '.'; the unsigned comparison lets high
    // code-page bytes count. For example, "failed" becomes "failed." and "file 5" becomes "file
    // 5.", while "(x)" and "done!" stay unchanged. An empty message stays empty.
    if (!bytes.empty() && static_cast<unsigned char>(bytes.back()) > static_cast<unsigned char>('.')) {
        shown.append(".");
    }
    return shown;
}

void showConnectionTestBox(bool connected, const std::string& message, const std::vector<std::string>& dialogue) {
    const QString text = connected ? QStringLiteral("Connection test passed: logged in with the [ftp] settings and "
                                                    "disconnected. Nothing was sent or stored.")
                                   : displayString(errorBoxText(message));
    CopyableMessageBox box(connected ? QMessageBox::NoIcon : QMessageBox::Critical, applicationTitle(), text,
                           QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ConnectionTestBox"));
    box.setTextFormat(Qt::PlainText);
    QStringList lines;
    for (const std::string& line : dialogue) {
        lines << fromCodePage(line);
    }
    // The server's lines are converted from the code page, one per line; an empty dialogue shows
    // that no reply came.
    box.setInformativeText(lines.isEmpty()
                               ? QStringLiteral("The server sent no reply.")
                               : QStringLiteral("Dialogue with the server:\n") + lines.join(QLatin1Char('\n')));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    execModal(box);
}

void showErrorBox(const DisplayText& message) {
    CopyableMessageBox box(QMessageBox::Critical, applicationTitle(), displayString(errorBoxText(message)),
                           QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    // Only a box shown over an active window hands the activation back to it.
    noteErrorBoxShown(QApplication::activeWindow() != nullptr);
    execModal(box);
}
