#include "journal/JournalReader.h"

#include "base/FileIo.h"
#include "journal/Sha256.h"

namespace {

JournalLine parseLine(size_t number, std::string_view text) {
    JournalLine line;
    line.number = number;
    line.text = std::string(text);
    line.sha256 = sha256Hex(text);
    std::string error;
    std::optional<JsonValue> value = JsonValue::parse(text, &error);
    if (!value) {
        line.problem = "not JSON: " + error;
    } else if (value->type() != JsonValue::Type::Object) {
        line.problem = "not a JSON object";
    } else if (value->stringMember("time").empty() || value->stringMember("kind").empty()) {
        line.problem = "no \"time\" or \"kind\"";
    } else {
        line.entry = std::move(value);
    }
    return line;
}

} // namespace

std::vector<JournalLine> parseJournal(std::string_view bytes) {
    std::vector<JournalLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        lines.push_back(parseLine(lines.size() + 1, bytes.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

std::vector<JournalLine> readJournal(const std::string& path) {
    std::optional<std::string> bytes = readFileIfExists(path);
    return bytes ? parseJournal(*bytes) : std::vector<JournalLine>();
}

std::vector<ChainBreak> verifyJournalChain(const std::vector<JournalLine>& lines) {
    std::vector<ChainBreak> breaks;
    for (size_t i = 0; i < lines.size(); ++i) {
        const JournalLine& line = lines[i];
        const std::string n = std::to_string(line.number);
        if (!line.entry) {
            breaks.push_back({line.number, "Line " + n + " is not a journal entry (" + line.problem + ")."});
            continue;
        }
        const JsonValue* prev = line.entry->find("prev");
        if (i == 0) {
            if (prev != nullptr) {
                breaks.push_back({line.number, "Line " + n +
                                                   " refers to a line before it: the journal's first "
                                                   "lines were removed."});
            }
            continue;
        }
        const std::string before = std::to_string(lines[i - 1].number);
        if (prev == nullptr || !prev->isString()) {
            breaks.push_back({line.number, "Line " + n +
                                               " has no \"prev\": it was changed, or written in place of "
                                               "lines that were removed."});
        } else if (prev->text() != lines[i - 1].sha256) {
            breaks.push_back({line.number, "Line " + n + " does not follow line " + before + ": line " + before +
                                               " was changed, or lines between them were removed."});
        }
    }
    return breaks;
}
