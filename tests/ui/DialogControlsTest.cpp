#include "ui/DialogControls.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// The caption's size as trying every half point down to 6 gives it.
qreal steppedSize(QPushButton* button) {
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    const int around = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    QFont f = button->font();
    while (QFontMetrics(f).horizontalAdvance(caption) + around > button->width() && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
    }
    return f.pointSizeF();
}

} // namespace

class DialogControlsTest : public QObject {
    Q_OBJECT

private slots:
    // A caption fitted to its button gets the size the steps would give it, for every width from far too narrow to
    // wide enough, and from a start between half points.
    void fittedCaptionTakesTheSizeOfTheSteps_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qreal>("startSize");
        QTest::newRow("Preview, design size") << "Pre&view" << qreal(8);
        QTest::newRow("long caption") << "Change &Password" << qreal(8);
        QTest::newRow("one letter") << "W" << qreal(8);
        QTest::newRow("start between half points") << "Pre&view" << qreal(8.3);
        QTest::newRow("start at the smallest size") << "Pre&view" << qreal(6);
        QTest::newRow("start below the smallest size") << "Pre&view" << qreal(5);
    }
    void fittedCaptionTakesTheSizeOfTheSteps() {
        QFETCH(QString, caption);
        QFETCH(qreal, startSize);
        QWidget parent;
        QFont font = designFont();
        font.setPointSizeF(startSize);
        parent.setFont(font);
        for (int width = 10; width <= 160; ++width) {
            QPushButton expected(caption, &parent);
            expected.setGeometry(0, 0, width, 25);
            QPushButton fitted(caption, &parent);
            fitted.setGeometry(0, 0, width, 25);
            fitButtonText(&fitted);
            QVERIFY2(fitted.font().pointSizeF() == steppedSize(&expected), qPrintable(QString::number(width)));
        }
    }
};

QTEST_MAIN(DialogControlsTest)
#include "DialogControlsTest.moc"
