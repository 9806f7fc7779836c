/*
 * Turns journal lines into the texts the journal window shows: a row with a one-line summary
 * chosen by entry kind, a key-by-key listing of one entry, a sentence on the chain check, and a
 * check for dates written YYYY-MM-DD. Lines that are not entries still get a row and a listing
 * built from their number and problem.
 */
#include "journal/JournalView.h"

#include "journal/JournalEvent.h"
#include "journal/JournalText.h"

namespace {

// Strings come out without quotes and numbers as their literal; containers nested in a value are
// shown as compact JSON.
std::string valueText(const JsonValue& value) {
    switch (value.type()) {
    case JsonValue::Type::Null:
        return "(none)";
    case JsonValue::Type::Boolean:
        return value.booleanValue() ? "yes" : "no";
    case JsonValue::Type::Number:
    case JsonValue::Type::String:
        return value.text();
    case JsonValue::Type::Array:
    case JsonValue::Type::Object:
        return value.toJson();
    }
    return {};
}

std::string targetText(const JsonValue* target) {
    // A missing member and a JSON null both read "(none)"; anything else is quoted, so an empty
    // target shows as "" and stays distinct from none.
    return target == nullptr || target->isNull() ? "(none)" : "\"" + target->text() + "\"";
}

std::string summaryOf(const JournalLine& line) {
    const JsonValue& e = *line.entry;
    const std::string kind = line.kind();
    const std::string message = e.stringMember("message");
    if (kind == JournalKind::Start) {
        return "Started with " + e.stringMember("report");
    }
    if (kind == JournalKind::StartRefused) {
        return "Refused to start: " + message;
    }
    if (kind == JournalKind::Transmit) {
        const std::string outcome = e.stringMember("outcome");
        if (outcome == TransmitOutcome::Transferred) {
            // A missing count prints "?"; with count 12, host lab and file r.txt the text is
            // "Transferred 12 records to lab as r.txt".
            const JsonValue* count = e.find("recordCount");
            const JsonValue* archive = e.find("archiveCopy");
            std::string text = "Transferred " + (count != nullptr ? count->text() : std::string("?")) + " records to " +
                               e.stringMember("remoteHost") + " as " + e.stringMember("remoteFile");
            // A true archiveCopy wins; otherwise a non-null archivePath is reported as a failed
            // copy, and with neither nothing is added.
            if (archive != nullptr && archive->booleanValue()) {
                text += ", archive copy made";
            } else if (e.find("archivePath") != nullptr && !e.find("archivePath")->isNull()) {
                text += ", archive copy failed";
            }
            return text;
        }
        return outcome + ": " + message;
    }
    if (kind == JournalKind::MappingChange) {
        std::string text = e.stringMember("list") + ": " + e.stringMember("component") + " " +
                           targetText(e.find("oldTarget")) + " -> " + targetText(e.find("newTarget"));
        const JsonValue* saved = e.find("saved");
        // Only an explicit false adds the note; an absent saved member leaves the summary as it
        // is.
        if (saved != nullptr && !saved->booleanValue()) {
            text += " (not saved)";
        }
        return text;
    }
    if (kind == JournalKind::UserAdded) {
        return "User added: " + e.stringMember("name");
    }
    if (kind == JournalKind::UserDeleted) {
        return "User deleted: " + e.stringMember("name");
    }
    if (kind == JournalKind::PasswordChanged) {
        return "Password changed: " + e.stringMember("name");
    }
    if (kind == JournalKind::ConnectionTest) {
        return e.stringMember("outcome") == "connected"
                   ? "Connection test to " + e.stringMember("remoteHost") + " passed"
                   : "Connection test failed: " + message;
    }
    return kind;
}

} // namespace

JournalRowTexts journalRowTexts(const JournalLine& line) {
    JournalRowTexts row;
    row.line = std::to_string(line.number);
    // A line that is not a journal entry gets only its number and its problem; the other columns
    // stay empty.
    if (!line.entry) {
        row.summary = "Not a journal entry: " + line.problem;
        return row;
    }
    row.time = line.time();
    row.kind = line.kind();
    row.user = line.field("user");
    row.sampleNumber = line.sampleNumber();
    row.summary = summaryOf(line);
    return row;
}

std::string journalEntryDetails(const JournalLine& line) {
    std::string text = "line: " + std::to_string(line.number) + "\n";
    if (!line.entry) {
        text += "problem: " + line.problem + "\n";
    } else {
        // Members come in written order; for ["a","b"] an array shows "tags: 2", then "    a" and
        // "    b".
        for (const auto& [key, value] : line.entry->members()) {
            if (value.type() == JsonValue::Type::Array) {
                text += key + ": " + std::to_string(value.items().size()) + "\n";
                for (const auto& item : value.items()) {
                    text += "    " + valueText(item) + "\n";
                }
            } else {
                text += key + ": " + valueText(value) + "\n";
            }
        }
    }
    // The raw line is shown as it is when it is UTF-8; otherwise each byte is read as
    // Windows-1252, so the details text stays UTF-8.
    text += "\nAs written:\n" + (isValidUtf8(line.text) ? line.text : utf8FromWindows1252(line.text)) + "\n";
    return text;
}

const std::vector<std::string>& journalKinds() {
    static const std::vector<std::string> kinds = {
        JournalKind::Transmit,        JournalKind::MappingChange,  JournalKind::UserAdded, JournalKind::UserDeleted,
        JournalKind::PasswordChanged, JournalKind::ConnectionTest, JournalKind::Start,     JournalKind::StartRefused,
    };
    return kinds;
}

std::string journalCheckSummary(const std::vector<ChainBreak>& breaks, size_t lineCount) {
    if (breaks.empty()) {
        return "The chain of all " + std::to_string(lineCount) + " lines is whole.";
    }
    // Only the first break is described; with three breaks the tail reads "It breaks at 2 more
    // places after it.", with two "1 more place".
    std::string text = "The chain breaks at line " + std::to_string(breaks.front().line) + ": " + breaks.front().reason;
    if (breaks.size() > 1) {
        text += " It breaks at " + std::to_string(breaks.size() - 1) + " more place" + (breaks.size() > 2 ? "s" : "") +
                " after it.";
    }
    return text;
}

bool isJournalDate(const std::string& text) {
    // The shape is checked before stoi, so stoi only ever sees digits and cannot throw.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years and 1900 is not, so "2024-02-29" passes and
    // "1900-02-29" does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}
