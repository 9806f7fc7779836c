#include "ui/BackgroundRead.h"
#include "base/Error.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <future>

using namespace std::chrono_literals;

namespace {

QWidget* visibleIndicator() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("ReadingIndicator") && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// What the indicator looked like while the work was still running.
struct Seen {
    bool window = false;
    QString title;
    QString text;
    bool busyBar = false;
    bool waitCursor = false;
};

// Looks at the screen once the indicator is up, then lets the work end.
void lookThenRelease(Seen* seen, std::promise<void>* release) {
    QTimer::singleShot(50, [seen, release] {
        QWidget* w = visibleIndicator();
        seen->window = w != nullptr;
        if (w != nullptr) {
            seen->title = w->windowTitle();
            seen->text = w->findChild<QLabel*>()->text();
            auto* bar = w->findChild<QProgressBar*>();
            seen->busyBar = bar != nullptr && bar->minimum() == 0 && bar->maximum() == 0;
        }
        seen->waitCursor =
            QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        release->set_value();
    });
}

} // namespace

class BackgroundReadTest : public QObject {
    Q_OBJECT

private slots:
    // A read that ends before the delay shows nothing and lets no event through: start-up runs as without it.
    void aQuickReadShowsNothing() {
        bool timerRan = false;
        QTimer::singleShot(0, [&] { timerRan = true; });
        bool worked = false;
        runWithReadingIndicator(QStringLiteral("report.txt"), 10s, [&] { worked = true; });
        QVERIFY(worked);
        QVERIFY(!timerRan);
        QVERIFY(!visibleIndicator());
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY(timerRan); // it was only held back
    }

    // A long read: the window names the file and runs its bar under the wait cursor until the read ends.
    void aLongReadShowsTheWindowUntilItEnds() {
        std::promise<void> release;
        Seen seen;
        lookThenRelease(&seen, &release);
        runWithReadingIndicator(QStringLiteral("report-1000000.txt"), 0ms, [&] { release.get_future().wait(); });
        QVERIFY(seen.window);
        QCOMPARE(seen.title, applicationTitle());
        QCOMPARE(seen.text, QStringLiteral("Reading report-1000000.txt..."));
        QVERIFY(seen.busyBar);
        QVERIFY(seen.waitCursor);
        QVERIFY(!visibleIndicator());
        QVERIFY(!QApplication::overrideCursor());
    }

    // What the read throws arrives here once the window is gone and the cursor is back.
    void aFailedReadThrowsHereAfterTheWindowHasGone() {
        std::promise<void> release;
        Seen seen;
        lookThenRelease(&seen, &release);
        try {
            runWithReadingIndicator(QStringLiteral("report.txt"), 0ms, [&] {
                release.get_future().wait();
                throw Error("out of memory");
            });
            QFAIL("nothing thrown");
        } catch (const Error& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("out of memory"));
        }
        QVERIFY(seen.window);
        QVERIFY(!visibleIndicator());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(BackgroundReadTest)
#include "BackgroundReadTest.moc"
