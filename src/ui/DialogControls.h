// Building blocks shared by the program's dialogs.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <string>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class LimitedEdit;

// The font the program's windows were drawn for.
QFont designFont();

// A label sized to its text at the given position.
QLabel* addLabel(QWidget* parent, const char* objectName, const QString& text, int left, int top);
// A single-line edit that keeps out what the 8-bit configuration file cannot hold (line breaks, other
// control characters, anything the code page has no byte for); masked edits show every character as "*".
LimitedEdit* addEdit(QWidget* parent, const char* objectName, const QRect& geometry, bool masked = false);
// The fixed layouts leave little room left of the edits; a system font wider than the one they were drawn
// for would hide the end of a label under its edit, so the labels then share a smaller font that ends
// before the column "right".
void fitLabels(std::initializer_list<QLabel*> labels, int right);
// A button placed where the design leaves it little room: a font wider than the one it was drawn for gets
// smaller on this button until the caption fits its width, rather than being cut off.
void fitButtonText(QPushButton* button);
QPushButton* addButton(QWidget* parent, const char* objectName, const QString& caption, const QRect& geometry);
// A sunken frame behind the controls.
QFrame* addBevel(QWidget* parent, const QRect& geometry);
// OK as the default button that accepts, Cancel as the one that rejects (as Esc and the close box do).
void connectOkCancel(QDialog* dialog, QPushButton* okButton, QPushButton* cancelButton);

// Centres a window on its screen.
void centreOnScreen(QWidget* window);

// The edit's text as code-page bytes.
std::string editText(const QLineEdit* edit);
