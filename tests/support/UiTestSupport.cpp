/*
 * Answers modal windows for tests by polling the Qt event loop. enqueue() adds a matcher and, when
 * no poll chain is running, schedules poll(). Every 10 ms, poll() offers the active modal widget
 * to the front matcher and drops that answer on a match or after its timeout; on a timeout it also
 * closes the modal. A watchdog timer, started once, closes a modal that stays open more than 10
 * seconds while no answer is queued. Both closings add to g_timeOuts, which timeOuts() reads and
 * reset() clears.
 */
#include "support/UiTestSupport.h"

#include "base/Paths.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

// One queued answer: the matcher returns true only after it has acted on the widget, which is what
// lets poll() drop it.
struct Pending {
    std::function<bool(QWidget*)> matcher;
    int timeoutMs;
};

// A function-local static, built on first use and shared by poll(), the watchdog and the
// ModalAnswerer members.
std::deque<Pending>& queue() {
    static std::deque<Pending> queue;
    return queue;
}

int g_timeOuts = 0;
// True while a poll() call is scheduled, so enqueue() never starts a second chain beside the
// first.
bool g_polling = false;
// Measures how long the front answer has waited; it is invalidated whenever the front answer
// leaves, so the next one gets a fresh clock.
QElapsedTimer g_clock;

void poll() {
    if (queue().empty()) {
        g_polling = false;
        return;
    }
    // Time counts from the first poll that sees this answer at the front, not from enqueue(): an
    // answer queued behind another gets its full timeout after the earlier one is settled.
    if (!g_clock.isValid()) {
        g_clock.start();
    }
    QWidget* modal = QApplication::activeModalWidget();
    // Only the front answer is tried, and only against the active modal; later answers wait their
    // turn even if they would match.
    if (modal != nullptr && modal->isVisible() && queue().front().matcher(modal)) {
        queue().pop_front();
        g_clock.invalidate();
    } else if (g_clock.elapsed() > queue().front().timeoutMs) {
        ++g_timeOuts;
        queue().pop_front();
        g_clock.invalidate();
        // Dialogs are rejected and other modal widgets are closed, so the code waiting on that
        // window returns and the test goes on to fail on the time-out count.
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else if (modal != nullptr) {
            modal->close();
        }
    }
    // The chain reschedules itself after a match as well and stops only at the empty-queue check
    // at the top.
    QTimer::singleShot(10, poll);
}

// A modal window that no armed answer expects would block the test for good: close it after a while
// and count it as a time-out, so the test fails instead.
void startWatchdog() {
    // The static pointer makes the setup happen once per process; the timer is parented to the
    // application object, which owns it from then on.
    static QTimer* watchdog = nullptr;
    static QElapsedTimer unexpected;
    if (watchdog != nullptr) {
        return;
    }
    watchdog = new QTimer(QCoreApplication::instance());
    QObject::connect(watchdog, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // While any answer is queued, the watchdog steps aside and leaves the modal to poll()'s
        // own timeout.
        if (modal == nullptr || !modal->isVisible() || !queue().empty()) {
            unexpected.invalidate();
            return;
        }
        // The first tick that sees an unanswered modal starts the clock; with 100 ms ticks the
        // modal is closed on the first tick after 10000 ms.
        if (!unexpected.isValid()) {
            unexpected.start();
        } else if (unexpected.elapsed() > 10000) {
            qWarning("Closing an unexpected modal window: %s", qPrintable(modal->windowTitle()));
            ++g_timeOuts;
            unexpected.invalidate();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
        }
    });
    watchdog->start(100);
}

} // namespace

void ModalAnswerer::enqueue(std::function<bool(QWidget*)> matcher, int timeoutMs) {
    startWatchdog();
    queue().push_back({std::move(matcher), timeoutMs});
    if (!g_polling) {
        g_polling = true;
        g_clock.invalidate();
        QTimer::singleShot(0, poll);
    }
}

void ModalAnswerer::acceptMessageBox(QString* text, QString* title, QMessageBox::Icon* icon) {
    arm<QMessageBox>([text, title, icon](QMessageBox* box) {
        if (text) {
            *text = box->text();
        }
        if (title) {
            *title = box->windowTitle();
        }
        if (icon) {
            *icon = box->icon();
        }
        box->accept();
    });
}

bool ModalAnswerer::idle() {
    return queue().empty();
}

int ModalAnswerer::timeOuts() {
    return g_timeOuts;
}

// Clears pending answers and the time-out count only; the watchdog keeps running.
void ModalAnswerer::reset() {
    queue().clear();
    g_timeOuts = 0;
}

ProgramFolder::ProgramFolder() {
    startWatchdog();
    // Points the program's executable folder at the temporary folder until the destructor resets
    // it with an empty path.
    overrideExecutableDir(m_dir.dir());
    // The placement file goes to the user's config folder: keep it inside the test's folder.
    setenv("XDG_CONFIG_HOME", (m_dir.dir() + "config").c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    overrideExecutableDir("");
}

void ProgramFolder::writeConfig(const std::string& ftpLines, const std::string& userLines) const {
    // The parts are joined as given, so ftpLines must end in CR LF itself or the "[users]" header
    // runs onto its last line.
    m_dir.write("VarloXfer.ini", "[ftp]\r\n" + ftpLines + "[users]\r\n" + userLines);
}

std::unique_ptr<Program> ProgramFolder::start(const std::vector<std::string>& arguments, Program::Finish finish) {
    return Program::start(arguments, finish);
}

void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        // Each character goes as its own key click with Key_unknown and the character as the event
        // text, so the widget takes it from the text rather than from a key code.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
