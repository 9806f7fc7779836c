#include "ui/LimitedEdit.h"

#include "ui/CodePageText.h"

#include <QSet>
#include <QValidator>

#include <algorithm>

// Lets an edit grow by typing or pasting only up to the limit, and keeps out characters that a mapping
// file cannot hold. It judges each change against the text the edit held before it, so deleting from a
// longer text the program put in stays possible while adding to it is not.
class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(QLineEdit* edit, int limit) : QValidator(edit), m_limit(limit) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            m_previous = text;
            m_held.insert(text);
        });
    }

    void setProgramText(bool on, const QString& text = {}) {
        m_programText = on;
        if (on) {
            m_held = {text};
        }
    }

    State validate(QString& input, int& pos) const override {
        // Undo and redo bring back only texts the edit already held; they stay whole.
        if (m_programText || m_held.contains(input)) {
            return Acceptable;
        }
        // The change is whatever lies between the longest common start and the longest common end.
        const qsizetype common = std::min(m_previous.size(), input.size());
        qsizetype head = 0;
        while (head < common && m_previous[head] == input[head]) {
            ++head;
        }
        qsizetype tail = 0;
        while (tail < common - head && m_previous[m_previous.size() - 1 - tail] == input[input.size() - 1 - tail]) {
            ++tail;
        }
        QString inserted = input.mid(head, input.size() - head - tail);
        inserted.removeIf([](QChar c) { return !isCodePageTypable(c); });
        const qsizetype room = std::max<qsizetype>(0, m_limit - (head + tail));
        if (inserted.size() > room) {
            inserted.truncate(room);
        }
        QString result = input.left(head) + inserted + input.right(tail);
        if (result == input) {
            return Acceptable;
        }
        if (result == m_previous) {
            return Invalid; // nothing of the change may stay: the edit undoes it and keeps its caret
        }
        input = result;
        pos = static_cast<int>(head + inserted.size());
        return Acceptable;
    }

private:
    int m_limit;
    QString m_previous;
    QSet<QString> m_held; // since the program last set the text
    bool m_programText = false;
};

LimitedEdit::LimitedEdit(int typingLimit, QWidget* parent)
    : QLineEdit(parent), m_validator(new TypingLimitValidator(this, typingLimit)) {
    setValidator(m_validator);
}

void LimitedEdit::setProgramText(const QString& text) {
    m_validator->setProgramText(true, text);
    setText(text);
    m_validator->setProgramText(false);
}
