// Which activations of the program's windows run their activation handlers.
#pragma once

class QEvent;
class QWidget;

// Called as an error box opens. A box over an active window hands the activation back when it closes; that
// activation is not the operator's, so the next one runs no activation handler.
void noteErrorBoxShown(bool overActiveWindow);

// True when the event should run a window's activation handler: focus came into the window from another of the
// program's windows. Neither the close of an error box nor the return from another program counts.
bool runsActivationHandler(const QWidget* window, const QEvent* event);
