// An Operator that keeps what it is asked to show and hands it on later, in the same order.
#pragma once

#include "base/Operator.h"

#include <utility>
#include <vector>

// For core work that runs away from the thread of the windows: its log lines and notices reach the real operator
// afterwards, on that thread, exactly as the work produced them.
class DeferredOperator : public Operator {
public:
    void appendLog(const DisplayText& line) override { m_events.push_back({Kind::Log, line}); }
    void showNotice(const DisplayText& text) override { m_events.push_back({Kind::Notice, text}); }

    // Shows everything kept so far through op, in order, and forgets it.
    void replayTo(Operator& op) {
        std::vector<Event> events = std::exchange(m_events, {});
        for (const Event& e : events) {
            if (e.kind == Kind::Log) {
                op.appendLog(e.text);
            } else {
                op.showNotice(e.text);
            }
        }
    }

private:
    enum class Kind { Log, Notice };
    struct Event {
        Kind kind;
        DisplayText text;
    };
    std::vector<Event> m_events;
};
