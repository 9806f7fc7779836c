#include "ui/ActivationTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool g_errorBoxClosed = false;

// The window activated last, and the one before it, whichever of the program's windows they are.
QPointer<QWidget> g_lastActivated;
QPointer<QWidget> g_activatedBefore;

// Sees every window activation of the application before the window itself does.
class ActivationTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow()) {
            g_activatedBefore = g_lastActivated;
            g_lastActivated = static_cast<QWidget*>(object);
        }
        return false;
    }
};

// Installed as the application is created, so the first activation is already seen.
void trackWindowActivations() {
    QCoreApplication::instance()->installEventFilter(new ActivationTracker(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(trackWindowActivations)

// True once after an error box closed: the activation after it is not the operator's.
bool consumeErrorBoxActivation() {
    bool was = g_errorBoxClosed;
    g_errorBoxClosed = false;
    return was;
}

// False when the focus comes back from another program to the window that had it, which is no reason to move
// the operator's focus.
bool activatedFromAnotherWindow(const QWidget* window) {
    return g_activatedBefore.data() != window;
}

} // namespace

void noteErrorBoxShown(bool overActiveWindow) {
    g_errorBoxClosed = overActiveWindow;
}

bool runsActivationHandler(const QWidget* window, const QEvent* event) {
    return event->type() == QEvent::WindowActivate && !consumeErrorBoxActivation() &&
           activatedFromAnotherWindow(window);
}
