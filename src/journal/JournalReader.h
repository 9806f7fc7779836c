// Reading the journal back: its lines parsed, and the check of the SHA-256 chain that links them.
#pragma once

#include "journal/JsonValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JournalLine {
    size_t number = 0;              // 1-based line number in the file
    std::string text;               // the line's bytes without its line break
    std::string sha256;             // of text, as the next line's "prev" should give it
    std::optional<JsonValue> entry; // an object; nothing when the line is not a journal entry
    std::string problem;            // why it is not

    std::string field(std::string_view key) const { return entry ? entry->stringMember(key) : std::string(); }
    std::string time() const { return field("time"); }
    std::string kind() const { return field("kind"); }
    std::string sampleNumber() const { return field("sampleNumber"); }
};

// Splits the journal's bytes at LF (a final LF ends the last line and adds none) and parses each line.
std::vector<JournalLine> parseJournal(std::string_view bytes);

// Reads and parses the journal file a piece at a time, whatever its size; a missing file gives no lines. Throws
// Error when it cannot be read (a folder, a device, a read error).
std::vector<JournalLine> readJournal(const std::string& path);

struct ChainBreak {
    size_t line = 0;    // the line at which the chain no longer holds
    std::string reason; // one sentence for the operator
};

// Every place where the chain does not hold, in line order: a line that is not an entry, a first line that
// names a line before it, a later line without "prev", and a line whose "prev" is not the SHA-256 of the line
// before it (that line was changed, or lines between them were removed). Empty when the journal is whole.
// The last line has no line after it to vouch for it: a change to it alone cannot be seen here.
std::vector<ChainBreak> verifyJournalChain(const std::vector<JournalLine>& lines);
