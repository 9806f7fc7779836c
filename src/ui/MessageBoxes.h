// The program's two message displays and the guard that keeps errors out of Qt's event loop.
#pragma once

#include "base/DisplayText.h"
#include "base/Error.h"

#include <QString>

#include <exception>
#include <string>
#include <vector>

class QMessageBox;

// The executable's name without folder and extension, every character after the first in lower case.
QString applicationTitle();

// Modal box with the text, no icon and one "OK" button; returns when the operator closes it.
void showNoticeBox(const DisplayText& text);

// The FTP connection test's result, captioned with the application title: no icon and a line saying it passed,
// or the error icon and the text Transmit's error box shows; the dialogue with the server below.
void showConnectionTestBox(bool connected, const std::string& message, const std::vector<std::string>& dialogue);

// Error icon, OK, the application title; a "." is added when the last character sorts after ".".
void showErrorBox(const DisplayText& message);
// The text showErrorBox shows for a message.
DisplayText errorBoxText(const DisplayText& message);

// The plain text Ctrl+C puts on the clipboard for a box: frame lines, caption, text, buttons.
QString messageBoxClipboardText(const QMessageBox& box);

// Runs one event handler; an error that escapes it is shown with showErrorBox and the program goes on.
template <class Handler> void runHandler(Handler&& handler) {
    try {
        handler();
    } catch (const Error& e) {
        showErrorBox(e.displayText());
    } catch (const std::exception& e) {
        showErrorBox(e.what());
    } catch (...) {
        showErrorBox("Unknown error");
    }
}
