// What the core may ask of the screen: log lines and modal notices.
#pragma once

#include "base/DisplayText.h"

// Texts are code-page bytes; a text that names a file keeps the name as a piece of its own (DisplayText).
class Operator {
public:
    virtual ~Operator() = default;
    // Appends one line to the log pane and brings it into view.
    virtual void appendLog(const DisplayText& line) = 0;
    // Shows a modal message with a single OK button and returns when it is closed.
    virtual void showNotice(const DisplayText& text) = 0;
};
