/*
 * Turns journal lines into CSV text. The header row lists every key seen in readable entries in
 * first-seen order, with "prev" last. It is preceded by a journalLine column and followed by an
 * unreadable column only when some line has no entry. Each row gives the line number and, for each
 * key, the entry's value as rendered by cellText and escaped by appendCell; a missing key gives an
 * empty cell.
 */
#include "journal/JournalCsv.h"

#include "journal/JournalText.h"

#include <algorithm>

namespace {

std::string cellText(const JsonValue& value) {
    switch (value.type()) {
    case JsonValue::Type::Null:
        return {};
    case JsonValue::Type::Boolean:
        return value.booleanValue() ? "true" : "false";
    case JsonValue::Type::Number:
    case JsonValue::Type::String:
        return value.text();
    case JsonValue::Type::Array: {
        std::string text;
        for (size_t i = 0; i < value.items().size(); ++i) {
            if (i > 0) {
                text += '\n';
            }
            // Array items go one per line inside the cell, and nested arrays are flattened the
            // same way; for example, [1,[2,3]] gives "1\n2\n3".
            text += cellText(value.items()[i]);
        }
        return text;
    }
    case JsonValue::Type::Object:
        return value.toJson();
    }
    return {};
}

void appendCell(std::string& out, std::string text) {
    // A cell starting with =, +, -, @, tab or CR gets a leading apostrophe, so that spreadsheets
    // take it as text; for example, "=1+2" becomes "'=1+2". This happens before quoting is
    // decided.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        text.insert(text.begin(), '\'');
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    // Quoting doubles each quote, so a"b becomes "a""b".
    out += '"';
    for (char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

} // namespace

std::string journalCsv(const std::vector<const JournalLine*>& lines) {
    std::vector<std::string> keys;
    bool anyUnreadable = false;
    for (const JournalLine* line : lines) {
        if (!line->entry) {
            anyUnreadable = true;
            continue;
        }
        for (const auto& member : line->entry->members()) {
            if (member.first != "prev" && std::find(keys.begin(), keys.end(), member.first) == keys.end()) {
                keys.push_back(member.first);
            }
        }
    }
    // "prev" is skipped above and added here, so it is always the last key column, even when no
    // entry has it.
    keys.push_back("prev");

    std::string out = "\xEF\xBB\xBF";
    out += "journalLine";
    for (const auto& key : keys) {
        out += ',';
        appendCell(out, key);
    }
    if (anyUnreadable) {
        out += ",unreadable";
    }
    out += "\r\n";
    for (const JournalLine* line : lines) {
        out += std::to_string(line->number);
        for (const auto& key : keys) {
            out += ',';
            const JsonValue* value = line->entry ? line->entry->find(key) : nullptr;
            if (value != nullptr) {
                appendCell(out, cellText(*value));
            }
        }
        if (anyUnreadable) {
            out += ',';
            if (!line->entry) {
                // Shown as the code page's text when the bytes are not UTF-8, so the cell is always readable.
                appendCell(out, isValidUtf8(line->text) ? line->text : utf8FromWindows1252(line->text));
            }
        }
        out += "\r\n";
    }
    return out;
}
