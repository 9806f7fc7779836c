// What the core may ask of the screen: log lines and modal notices.
#pragma once

#include <string>

class Operator {
public:
    virtual ~Operator() = default;
    // Appends one line to the log pane and brings it into view.
    virtual void appendLog(const std::string& line) = 0;
    // Shows a modal message with a single OK button and returns when it is closed.
    virtual void showNotice(const std::string& text) = 0;
};
