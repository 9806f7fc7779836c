// An Operator that keeps what the core showed, in order.
#pragma once

#include "base/Operator.h"

#include <string>
#include <vector>

class OperatorRecorder : public Operator {
public:
    void appendLog(const std::string& line) override {
        log.push_back(line);
        events.push_back("log: " + line);
    }
    void showNotice(const std::string& text) override {
        notices.push_back(text);
        events.push_back("notice: " + text);
    }

    std::vector<std::string> log;
    std::vector<std::string> notices;
    std::vector<std::string> events;
};
