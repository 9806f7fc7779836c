// An Operator that keeps what the core showed, in order.
#pragma once

#include "base/Operator.h"

#include <string>
#include <vector>

class OperatorRecorder : public Operator {
public:
    void appendLog(const DisplayText& line) override {
        log.push_back(line.bytes());
        logTexts.push_back(line);
        events.push_back("log: " + line.bytes());
    }
    void showNotice(const DisplayText& text) override {
        notices.push_back(text.bytes());
        events.push_back("notice: " + text.bytes());
    }

    std::vector<std::string> log;
    std::vector<DisplayText> logTexts; // the log lines with their file names apart
    std::vector<std::string> notices;
    std::vector<std::string> events;
};
