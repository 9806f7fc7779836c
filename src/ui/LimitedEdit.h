// An edit whose length limit holds for typing only, and that keeps out what an 8-bit text file cannot hold.
#pragma once

#include <QLineEdit>

class TypingLimitValidator;

// A single-line edit whose length limit holds for what the operator types or pastes only: text the
// program puts in with setProgramText is shown whole, however long. Characters that cannot be kept in
// an 8-bit line of a mapping file (line breaks, NUL and other control characters, anything the code page
// has no byte for) are not taken from the keyboard or the clipboard; "Š" and "€" are.
class LimitedEdit : public QLineEdit {
    Q_OBJECT
public:
    LimitedEdit(int typingLimit, QWidget* parent = nullptr);

    void setProgramText(const QString& text);

private:
    TypingLimitValidator* m_validator;
};
