#include "ui/TOKRightDlg.h"

#include "ui/DialogControls.h"
#include "ui/MessageBoxes.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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

    void SetProgramText(bool on, const QString& text = {}) {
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
        inserted.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() > 0xff; });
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
    : QLineEdit(parent), m_typingLimit(typingLimit), m_validator(new TypingLimitValidator(this, typingLimit)) {
    setValidator(m_validator);
}

void LimitedEdit::SetProgramText(const QString& text) {
    m_validator->SetProgramText(true, text);
    setText(text);
    m_validator->SetProgramText(false);
}

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOKRightDlg"));
    setWindowTitle(QStringLiteral("Field mapping"));
    setFixedSize(382, 129);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 281, 113);

    auto label = [this](const char* objectName, const QString& text, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(objectName));
        l->setTextFormat(Qt::PlainText);
        l->move(left, top);
        l->adjustSize();
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Field name"), 16, 24);
    LblFieldName = label("LblFieldName", QString(), 96, 24);
    Label3 = label("Label3", QStringLiteral("VARLO  name"), 16, 56);
    Label2 = label("Label2", QStringLiteral("VARLO  name 2"), 16, 88);
    FitLabels({Label1, Label3, Label2}, 96);
    LblFieldName->setFont(Label1->font());

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(300, 8, 75, 25);
    OKBtn->setDefault(true);

    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(300, 38, 75, 25);

    VarloName = new LimitedEdit(TargetNameLimit, this);
    VarloName->setObjectName(QStringLiteral("VarloName"));
    VarloName->setGeometry(96, 56, 145, 21);

    BtnDelete = new QPushButton(QStringLiteral("Delete"), this);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnDelete->setGeometry(304, 72, 73, 25);

    VarloName2 = new LimitedEdit(TargetNameLimit, this);
    VarloName2->setObjectName(QStringLiteral("VarloName2"));
    VarloName2->setGeometry(96, 88, 145, 21);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, VarloName);
    setTabOrder(VarloName, BtnDelete);
    setTabOrder(BtnDelete, VarloName2);

    // Esc and the close box reject the dialog as Cancel does.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDelete, &QPushButton::clicked, this, [this] { RunHandler([this] { BtnDeleteClick(BtnDelete); }); });
}

void TOKRightDlg::Prefill(const QString& fieldName, const QString& name1, const QString& name2) {
    LblFieldName->setText(fieldName);
    LblFieldName->adjustSize();
    VarloName->SetProgramText(name1);
    VarloName2->SetProgramText(name2);
}

void TOKRightDlg::BtnDeleteClick(QObject*) {
    VarloName->clear();
    VarloName2->clear();
    OKBtn->click();
}

void TOKRightDlg::showEvent(QShowEvent* event) {
    if (QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->geometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}
