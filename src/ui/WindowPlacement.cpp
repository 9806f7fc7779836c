#include "ui/WindowPlacement.h"

#include "base/ProfileFile.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The sizing frame that stored rectangles assume around the client area: 4-pixel borders and a 19-pixel
// caption, which make the design client area of 588 x 575 the outer 596 x 602. A window manager's real
// frame is unknown until the window is on screen, so sizes go through this fixed frame both ways and a
// saved size comes back unchanged whatever frame the desktop draws.
constexpr int FrameBorder = 4;
constexpr int CaptionHeight = 19;
constexpr int FrameExtraWidth = 2 * FrameBorder;
constexpr int FrameExtraHeight = 2 * FrameBorder + CaptionHeight;
// A maximised window's frame starts with its borders just outside the work area.
constexpr PlacementPoint StandardMaxPosition{-FrameBorder, -FrameBorder};

constexpr Qt::WindowStates SizeStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// Stored coordinates are measured from the top-left corner of the primary screen's work area.
QPoint workAreaOrigin() {
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->availableGeometry().topLeft() : QPoint();
}

PlacementRect outerRect(QPoint framePos, QSize clientSize) {
    const QPoint origin = workAreaOrigin();
    const int left = framePos.x() - origin.x();
    const int top = framePos.y() - origin.y();
    return {left, top, left + clientSize.width() + FrameExtraWidth, top + clientSize.height() + FrameExtraHeight};
}

// A rectangle that would leave the window on no screen at all is moved into the work area of `home`.
QRect keptOnScreen(QRect frame, const QScreen* home) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(frame)) {
            return frame;
        }
    }
    if (home == nullptr) {
        return frame;
    }
    const QRect area = home->availableGeometry();
    frame.moveTo(std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
                 std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    return frame;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget* window) : m_window(window) {
    m_window->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        m_window->isVisible() && !(m_window->windowState() & SizeStates)) {
        m_normal = outerRect(m_window->pos(), m_window->size());
        m_haveNormal = true;
    }
    return false;
}

PlacementScreen WindowPlacement::currentScreen() const {
    const QScreen* screen = m_window->screen();
    if (screen == nullptr) {
        return {0, 0, 96};
    }
    return {screen->geometry().width(), screen->geometry().height(), qRound(screen->logicalDotsPerInchY())};
}

// The outer rectangle the window has, or returns to, in the normal state.
PlacementRect WindowPlacement::normalRect() const {
    if (!(m_window->windowState() & SizeStates)) {
        return outerRect(m_window->pos(), m_window->size());
    }
    if (m_haveNormal) {
        return m_normal;
    }
    const QRect normal = m_window->normalGeometry();
    const QPoint frameOffset = m_window->geometry().topLeft() - m_window->pos();
    return outerRect(normal.topLeft() - frameOffset, normal.size());
}

PlacementRecord WindowPlacement::currentPlacement() const {
    const Qt::WindowStates state = m_window->windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    PlacementRecord record;
    record.flags = minimized && maximized ? PlacementRestoreToMaximized : 0;
    record.showCmd = minimized ? ShowCmdMinimized : maximized ? ShowCmdMaximized : ShowCmdNormal;
    record.minPosition = m_minPosition;
    record.maxPosition = m_maxPosition;
    record.normalPosition = normalRect();
    return record;
}

void WindowPlacement::restore() {
    m_saved = false;
    ProfileFile file(placementFilePath(), PlacementFileName);
    const PlacementReading reading = readWindowPlacement(file, currentPlacement(), currentScreen());
    if (reading.versionAccepted) {
        if (reading.positionApplies) {
            applyRecord(reading.record);
        }
        applyState(reading.state);
    }
    m_restored = true;
    // Qt has no maximised position to apply; the record keeps the standard one, as the window system would.
    m_maxPosition = StandardMaxPosition;
}

void WindowPlacement::applyRecord(const PlacementRecord& record) {
    if (record.flags & PlacementSetMinPosition) {
        m_minPosition = record.minPosition;
    }
    const PlacementRect& r = record.normalPosition;
    // Stored values may span the whole integer range, so sizes and positions are worked out wide. As the window
    // system does, the window gets no more than the desktop's size; a far-off position stays far off and is
    // moved into the work area like any other.
    const QSize desktop = m_window->screen() != nullptr ? m_window->screen()->virtualGeometry().size()
                                                        : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const auto clampWide = [](long long value, int low, int high) {
        return static_cast<int>(std::clamp<long long>(value, low, high));
    };
    const QSize client(
        clampWide(static_cast<long long>(r.right) - r.left - FrameExtraWidth, 1, std::max(1, desktop.width())),
        clampWide(static_cast<long long>(r.bottom) - r.top - FrameExtraHeight, 1, std::max(1, desktop.height())));
    const QPoint origin = workAreaOrigin();
    const QPoint requested(clampWide(static_cast<long long>(origin.x()) + r.left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                           clampWide(static_cast<long long>(origin.y()) + r.top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QRect frame =
        keptOnScreen(QRect(requested, client + QSize(FrameExtraWidth, FrameExtraHeight)), m_window->screen());
    const PlacementRect applied = outerRect(frame.topLeft(), client);
    if (applied == normalRect()) {
        return; // a repeated restore leaves an unchanged window alone
    }
    // Only a window in the normal state takes a new normal rectangle; restore runs before the first showing,
    // so the state set by an earlier restore is set again below without being seen.
    if (m_window->windowState() & SizeStates) {
        m_window->setWindowState(m_window->windowState() & ~SizeStates);
    }
    // move() places the outer frame, as the stored rectangle means.
    if (m_window->pos() != frame.topLeft()) {
        m_window->move(frame.topLeft());
    }
    if (m_window->size() != client) {
        m_window->resize(client);
    }
    m_normal = applied;
    m_haveNormal = true;
}

void WindowPlacement::applyState(PlacementShowState state) {
    const Qt::WindowStates normal = m_window->windowState() & ~SizeStates;
    if (!(m_window->windowState() & SizeStates)) {
        m_normal = normalRect();
        m_haveNormal = true;
    }
    switch (state) {
    case PlacementShowState::Minimized: {
        m_window->setWindowState(normal);
        // The program is minimised once the event loop runs; the window itself is not shown here, so a
        // start that ends before showing it stays without a window.
        QWidget* window = m_window;
        QTimer::singleShot(0, window,
                           [window] { window->setWindowState(window->windowState() | Qt::WindowMinimized); });
        return;
    }
    case PlacementShowState::Maximized:
        m_window->setWindowState(normal | Qt::WindowMaximized);
        break;
    case PlacementShowState::Normal:
        m_window->setWindowState(normal);
        break;
    }
    if (m_window->isVisible()) {
        m_window->update();
    }
}

void WindowPlacement::save() {
    saveWith(false);
}

void WindowPlacement::saveAtDestruction() {
    if (!m_saved) {
        saveWith(true);
    }
}

void WindowPlacement::saveWith(bool visible) {
    if (!m_restored) {
        return;
    }
    ProfileFile file(placementFilePath(), PlacementFileName);
    writeWindowPlacement(file, currentPlacement(), currentScreen(), visible);
    m_saved = true;
}
