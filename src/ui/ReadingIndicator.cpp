/*
 * Runs a read on a worker thread while the calling thread waits. It first waits plainly on a
 * condition variable for up to delay; if the read is still going, it shows a window with a busy
 * bar and runs a local event loop that polls for the end. The worker stores any exception and sets
 * done under the mutex, and the caller joins it and then rethrows.
 */
#include "ui/ReadingIndicator.h"

#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// The window: what is read and a bar that moves while it is read. It cannot be closed; it goes when the read ends.
class ReadingWindow : public QWidget {
public:
    explicit ReadingWindow(const QString& what)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("ReadingIndicator"));
        setWindowTitle(applicationTitle());
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("Reading %1...").arg(what), this);
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0); // no end known: the bar runs to and fro
        bar->setTextVisible(false);
        layout->addWidget(bar);
        setCursor(Qt::WaitCursor);
        setMinimumWidth(320);
    }

protected:
    // Ignoring the close request keeps the window up until the function returns and destroys it.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

void runWithReadingIndicator(const QString& what, std::chrono::milliseconds delay, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    // Joins the worker if anything below throws, since destroying a still-joinable std::thread
    // ends the program.
    auto join = qScopeGuard([&] { worker.join(); });
    auto isDone = [&] {
        std::lock_guard lock(mutex);
        return done;
    };

    bool quick;
    {
        std::unique_lock lock(mutex);
        // True when the work finished within delay; then no window, cursor or event loop is
        // touched.
        quick = ended.wait_for(lock, delay, [&] { return done; });
    }
    if (!quick) {
        ReadingWindow window(what);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        window.show();
        QEventLoop loop;
        QTimer poll;
        // Checked every 15 ms, so the window stays up at most about that long after the work ends.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (isDone()) {
                loop.quit();
            }
        });
        poll.start(15);
        if (!isDone()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Dismissed so that the join runs once, here, before the stored failure is read.
    join.dismiss();
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}
