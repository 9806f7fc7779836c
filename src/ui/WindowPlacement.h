// Remembers the main window's position, size and state between runs, in "vurirazev.ini".
#pragma once

#include "placement/PlacementValues.h"

#include <QObject>

class QWidget;

class WindowPlacement : public QObject {
public:
    // `window` owns this object; its moves and resizes are watched to know its normal rectangle while maximised.
    explicit WindowPlacement(QWidget* window);

    // Applies the stored position, size and state. Missing or unusable values leave the window as it is;
    // a minimised state is posted to the event loop. Never throws for the file's contents.
    void restore();
    // Writes the placement, once a restore has run. Throws Error "Unable to write to vurirazev.ini", and
    // saved() stays false then.
    void save();
    // The save at the start of the window's destruction: only when no save followed the last restore, and
    // with "Visible" 1.
    void saveAtDestruction();

    bool restored() const { return m_restored; }
    bool saved() const { return m_saved; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveWith(bool visible);
    PlacementRecord currentPlacement() const;
    PlacementScreen currentScreen() const;
    PlacementRect normalRect() const;
    void applyRecord(const PlacementRecord& record);
    void applyState(PlacementShowState state);

    QWidget* m_window;
    bool m_restored = false;
    bool m_saved = false;
    // The parts of the placement record that the window system does not keep.
    PlacementPoint m_minPosition{-1, -1};
    PlacementPoint m_maxPosition{-1, -1};
    // The normal rectangle last known, for when the window is maximised or minimised.
    PlacementRect m_normal;
    bool m_haveNormal = false;
};
