#include "ui/DialogControls.h"

#include "ui/CodePageText.h"
#include "ui/DesignFonts.h"
#include "ui/LimitedEdit.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

// No typing limit beyond the edit's usual one.
constexpr int EditLengthLimit = 32767;

} // namespace

QFont designFont() {
    return DesignFonts::font(DesignFonts::sansSerif(), 8);
}

QLabel* addLabel(QWidget* parent, const char* objectName, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

LimitedEdit* addEdit(QWidget* parent, const char* objectName, const QRect& geometry, bool masked) {
    auto* edit = new LimitedEdit(EditLengthLimit, parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setGeometry(geometry);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    }
    return edit;
}

QPushButton* addButton(QWidget* parent, const char* objectName, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(geometry);
    return button;
}

void fitLabels(std::initializer_list<QLabel*> labels, int right) {
    constexpr int Gap = 4;
    QFont f = (*labels.begin())->font();
    auto fits = [&] {
        return std::all_of(labels.begin(), labels.end(), [&](QLabel* l) {
            return QFontMetrics(f).horizontalAdvance(l->text()) <= right - Gap - l->x();
        });
    };
    while (!fits() && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    for (QLabel* l : labels) {
        l->setFont(f);
        l->adjustSize();
    }
}

void fitButtonText(QPushButton* button) {
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    // What the style puts around a button's caption: its margin and its frame on both sides.
    const int around = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    QFont f = button->font();
    auto fits = [&](qreal pointSize) {
        QFont tried(f);
        tried.setPointSizeF(pointSize);
        return QFontMetrics(tried).horizontalAdvance(caption) + around <= button->width();
    };
    // The sizes tried: half a point smaller each, down to the first at or below 6 points, which is taken whether
    // the caption fits or not.
    std::vector<qreal> sizes{f.pointSizeF()};
    while (sizes.back() > 6) {
        sizes.push_back(sizes.back() - 0.5);
    }
    // The largest size that fits. The caption never gets wider as its font gets smaller, so halving the range finds
    // it without a font of every size in between (each one Qt loads is a font engine of its own).
    size_t tooWide = 0;              // a size known not to fit (the first is known once it is tried)
    size_t taken = sizes.size() - 1; // a size that fits, or the last
    if (fits(sizes.front())) {
        taken = 0;
    }
    while (taken > tooWide + 1) {
        const size_t middle = tooWide + (taken - tooWide) / 2;
        if (fits(sizes[middle])) {
            taken = middle;
        } else {
            tooWide = middle;
        }
    }
    f.setPointSizeF(sizes[taken]);
    button->setFont(f);
}

QFrame* addBevel(QWidget* parent, const QRect& geometry) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

void connectOkCancel(QDialog* dialog, QPushButton* okButton, QPushButton* cancelButton) {
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

void centreOnScreen(QWidget* window) {
    if (QScreen* s = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(s->geometry().center());
        window->move(frame.topLeft());
    }
}

std::string editText(const QLineEdit* edit) {
    return toCodePage(edit->text());
}
