#include "support/UiTestSupport.h"

#include "app/Paths.h"
#include "ui/Startup.h"
#include "ui/TForm1.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdlib>

namespace {

struct Pending {
    std::function<bool(QWidget*)> matcher;
    int timeoutMs;
};

std::deque<Pending>& Queue() {
    static std::deque<Pending> queue;
    return queue;
}

int g_timeOuts = 0;
bool g_polling = false;
QElapsedTimer g_clock;

void Poll() {
    if (Queue().empty()) {
        g_polling = false;
        return;
    }
    if (!g_clock.isValid()) {
        g_clock.start();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && Queue().front().matcher(modal)) {
        Queue().pop_front();
        g_clock.invalidate();
    } else if (g_clock.elapsed() > Queue().front().timeoutMs) {
        ++g_timeOuts;
        Queue().pop_front();
        g_clock.invalidate();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else if (modal != nullptr) {
            modal->close();
        }
    }
    QTimer::singleShot(10, Poll);
}

// A modal window that no armed answer expects would block the test for good: close it after a while
// and count it as a time-out, so the test fails instead.
void StartWatchdog() {
    static QTimer* watchdog = nullptr;
    static QElapsedTimer unexpected;
    if (watchdog != nullptr) {
        return;
    }
    watchdog = new QTimer(QCoreApplication::instance());
    QObject::connect(watchdog, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || !Queue().empty()) {
            unexpected.invalidate();
            return;
        }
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

void ModalAnswerer::Enqueue(std::function<bool(QWidget*)> matcher, int timeoutMs) {
    StartWatchdog();
    Queue().push_back({std::move(matcher), timeoutMs});
    if (!g_polling) {
        g_polling = true;
        g_clock.invalidate();
        QTimer::singleShot(0, Poll);
    }
}

void ModalAnswerer::AcceptMessageBox(QString* text, QString* title, QMessageBox::Icon* icon) {
    Arm<QMessageBox>([text, title, icon](QMessageBox* box) {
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

bool ModalAnswerer::Idle() {
    return Queue().empty();
}

int ModalAnswerer::TimeOuts() {
    return g_timeOuts;
}

void ModalAnswerer::Reset() {
    Queue().clear();
    g_timeOuts = 0;
}

ProgramFolder::ProgramFolder() {
    StartWatchdog();
    OverrideExecutableDir(m_dir.Dir());
    // The placement file goes to the user's config folder: keep it inside the test's folder.
    setenv("XDG_CONFIG_HOME", (m_dir.Dir() + "config").c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    OverrideExecutableDir("");
}

void ProgramFolder::WriteConfig(const std::string& ftpLines, const std::string& userLines) const {
    m_dir.Write("VarloXfer.ini", "[ftp]\r\n" + ftpLines + "[users]\r\n" + userLines);
}

std::unique_ptr<TForm1> ProgramFolder::Start(const QStringList& arguments) {
    return StartProgram(arguments);
}
