// A Journal that keeps the events the core reported, in order, and their lines as the journal file would write them.
#pragma once

#include "journal/Journal.h"

#include <string>
#include <vector>

class JournalRecorder : public Journal {
public:
    void record(const JournalEvent& event) override { events.push_back(event); }

    // The event's fields as one JSON object, the program user first, as the file's line holds them.
    static std::string json(const JournalEvent& event) {
        std::vector<JsonValue::Member> members = {{"kind", JsonValue::string(event.kind)},
                                                  {"user", journalTextOrNull(event.user)}};
        members.insert(members.end(), event.fields.begin(), event.fields.end());
        return JsonValue::object(std::move(members)).toJson();
    }

    std::vector<JournalEvent> events;
};
