// An Operator that keeps what the core showed, in order.
#pragma once

#include "app/Operator.h"

#include <string>
#include <vector>

class OperatorRecorder : public Operator {
public:
    void appendLog(const std::string& line) override {
        Log.push_back(line);
        Events.push_back("log: " + line);
    }
    void showNotice(const std::string& text) override {
        Notices.push_back(text);
        Events.push_back("notice: " + text);
    }

    std::vector<std::string> Log;
    std::vector<std::string> Notices;
    std::vector<std::string> Events;
};
