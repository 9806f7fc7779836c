// Helpers for window tests: finding widgets by object name, answering modal dialogs, and starting the program
// in a temporary folder.
#pragma once

#include "app/Program.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one descendant of parent of class T with this object name, as the outside world names the widget. A test
// that asks for a widget that is not there, or that is there more than once, stops with a message instead of
// reaching a wrong one.
template <class T> T* child(const QObject* parent, const char* objectName) {
    const QList<T*> found = parent->findChildren<T*>(QString::fromLatin1(objectName));
    if (found.size() != 1) {
        qFatal("%d widgets of class %s named \"%s\" in \"%s\"", static_cast<int>(found.size()),
               T::staticMetaObject.className(), objectName, qPrintable(parent->objectName()));
    }
    return found.front();
}

// Types the text into the widget key by key, as a keyboard that has these characters would; unlike
// QTest::keyClicks it takes characters beyond Latin-1 ("€", "Š").
void typeText(QWidget* widget, const QString& text);

// Answers modal windows as an operator would. Each arm() queues one answer; answers are given in order,
// each to the first modal widget that matches. An answer that finds no match in time closes whatever
// modal is open, so the test fails instead of hanging. Keep assertions outside the answering functions.
class ModalAnswerer {
public:
    // Matches a modal widget of class T (and the object name, when given).
    template <class T>
    static void arm(std::function<void(T*)> act, const QString& objectName = {}, int timeoutMs = 10000) {
        enqueue(
            [act, objectName](QWidget* w) -> bool {
                T* t = qobject_cast<T*>(w);
                if (t == nullptr || (!objectName.isEmpty() && t->objectName() != objectName)) {
                    return false;
                }
                act(t);
                return true;
            },
            timeoutMs);
    }
    // Closes the next message box with OK and returns its text through *text (and title, icon).
    static void acceptMessageBox(QString* text = nullptr, QString* title = nullptr, QMessageBox::Icon* icon = nullptr);
    // True when no answer waits any more; use QTRY_VERIFY(ModalAnswerer::idle()) after the triggering action.
    static bool idle();
    // Number of answers that timed out since the last reset().
    static int timeOuts();
    static void reset();

private:
    static void enqueue(std::function<bool(QWidget*)> matcher, int timeoutMs);
};

// A folder that plays the executable's folder for one test, with XDG_CONFIG_HOME inside it.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();

    const TempDir& dir() const { return m_dir; }
    std::string path(const std::string& name) const { return m_dir.file(name); }
    std::string write(const std::string& name, const std::string& bytes) const { return m_dir.write(name, bytes); }
    std::string read(const std::string& name) const { return m_dir.read(name); }

    // Writes a VarloXfer.ini with an [ftp] section and the given [users] lines (CR LF added).
    void writeConfig(const std::string& ftpLines, const std::string& userLines = "admin=admin\r\n") const;

    // Runs the program's start-up with these arguments (bytes, as the system gives them); null when start-up
    // refused.
    std::unique_ptr<Program> start(const std::vector<std::string>& arguments,
                                   Program::Finish finish = Program::Finish::AtStart);

private:
    TempDir m_dir;
};
