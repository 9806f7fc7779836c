// The program's two message displays and the guard that keeps errors out of Qt's event loop.
#pragma once

#include <QString>

#include <exception>
#include <string>

class QDialog;
class QMessageBox;
class QWidget;

// The executable's name without folder and extension, every character after the first in lower case.
QString applicationTitle();

// Shows a modal dialog and, when it closes, hands activation back to the window that had it, so the
// main window's activation handler runs as on any desktop. Returns the dialog's result.
int execModal(QDialog& dialog);

// Modal box with the text, no icon and one "OK" button; returns when the operator closes it.
void showNoticeBox(const std::string& text);

// Error icon, OK, the application title; a "." is added when the last character sorts after ".".
void showErrorBox(const std::string& message);
// The text showErrorBox shows for a message.
std::string errorBoxText(const std::string& message);

// The plain text Ctrl+C puts on the clipboard for a box: frame lines, caption, text, buttons.
QString messageBoxClipboardText(const QMessageBox& box);

// True once after an error box closed: the main window's activation after it is not the operator's.
bool consumeErrorBoxActivation();

// True while a window's activation comes from another of the program's windows; false when the focus comes
// back from another program to the window that had it, which is no reason to move the operator's focus.
bool activatedFromAnotherWindow(const QWidget* window);

// Runs one event handler; an error that escapes it is shown with showErrorBox and the program goes on.
template <class Handler>
void runHandler(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        showErrorBox(e.what());
    } catch (...) {
        showErrorBox("Unknown error");
    }
}
