/*
 * Runs work on a worker thread started in the constructor; finish() waits for it on the windows'
 * thread. The worker keeps any exception, sets m_done under m_mutex and signals m_ended, then
 * posts to m_wakeUp a call that quits the indicator's loop. finish() first waits up to the delay
 * without handling events; only work still running after that gets a ReadingWindow and a loop that
 * ignores user input.
 */
#include "ui/BackgroundRead.h"

#include "ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QWidget>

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
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

BackgroundRead::BackgroundRead(std::function<void()> work)
    : m_worker([this, work = std::move(work)] {
          std::exception_ptr failure;
          try {
              work();
          } catch (...) {
              // Kept for finish() to rethrow; an exception escaping the thread's function would
              // end the program through std::terminate.
              failure = std::current_exception();
          }
          {
              std::lock_guard lock(m_mutex);
              m_failure = failure;
              m_done = true;
              m_ended.notify_all();
          }
          // Wakes the indicator's loop at once; a loop not running yet finds the work done before it starts.
          QMetaObject::invokeMethod(
              &m_wakeUp,
              [this] {
                  if (m_loop != nullptr) {
                      m_loop->quit();
                  }
              },
              Qt::QueuedConnection);
      }) {}

BackgroundRead::~BackgroundRead() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool BackgroundRead::done() {
    std::lock_guard lock(m_mutex);
    return m_done;
}

void BackgroundRead::finish(const QString& what, std::chrono::milliseconds delay) {
    bool quick;
    {
        std::unique_lock lock(m_mutex);
        // The predicate makes this true also when the work had already ended, and keeps a spurious
        // wake-up from ending the wait early.
        quick = m_ended.wait_for(lock, delay, [this] { return m_done; });
    }
    if (!quick) {
        ReadingWindow window(what);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        window.show();
        QEventLoop loop;
        // m_loop is set before done() is checked: work that ends after the check has its queued
        // quit run by this loop, and work that ends before it skips the loop.
        m_loop = &loop;
        auto forget = qScopeGuard([this] { m_loop = nullptr; });
        if (!done()) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Joined before m_failure is read, so the worker's last write to it is seen.
    m_worker.join();
    if (m_failure) {
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
}

void runWithReadingIndicator(const QString& what, std::chrono::milliseconds delay, std::function<void()> work) {
    BackgroundRead read(std::move(work));
    read.finish(what, delay);
}
