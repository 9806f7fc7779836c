// Where the core's 8-bit text meets Qt's strings: the code page one way and back, and messages with file names.
#pragma once

#include "base/DisplayText.h"

#include <QChar>
#include <QString>

#include <string>
#include <string_view>

// File contents, names, values and the program's messages: code-page (Windows-1252) bytes as Qt text.
QString fromCodePage(std::string_view bytes);
// Qt text as code-page bytes. A character without a byte becomes "?"; the edits keep such characters out.
std::string toCodePage(const QString& text);

// A message as the operator reads it: its code-page pieces through fromCodePage, its file names and system
// texts through the locale's file-name encoding.
QString displayString(const DisplayText& text);

// True for a character an edit may take: one the code page holds, other than a control character.
bool isCodePageTypable(QChar c);
