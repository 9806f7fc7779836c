// Journal bytes: every line reads back as the same JSON it parsed to, the chain check names only lines that exist,
// and what the window and the CSV show is UTF-8; file names escape and come back byte for byte.
#include "FuzzCheck.h"

#include "journal/JournalCsv.h"
#include "journal/JournalReader.h"
#include "journal/JournalText.h"
#include "journal/JournalView.h"
#include "journal/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<JournalLine> lines = parseJournal(bytes);
    std::vector<const JournalLine*> all;
    for (const JournalLine& line : lines) {
        fuzzCheck(line.text.find('\n') == std::string::npos, "a line holds no line break");
        if (line.entry) {
            const std::string written = line.entry->toJson();
            fuzzCheck(written.find('\n') == std::string::npos, "an entry writes as one line");
            fuzzCheck(isValidUtf8(written), "an entry writes as UTF-8");
            const auto again = JsonValue::parse(written);
            fuzzCheck(again && *again == *line.entry, "an entry written reads back the same");
        }
        const JournalRowTexts row = journalRowTexts(line);
        fuzzCheck(isValidUtf8(row.summary) && isValidUtf8(row.time), "a row shows UTF-8");
        fuzzCheck(isValidUtf8(journalEntryDetails(line)), "an entry shows as UTF-8");
        all.push_back(&line);
    }
    for (const ChainBreak& b : verifyJournalChain(lines)) {
        fuzzCheck(b.line >= 1 && b.line <= lines.size(), "a break names a line of the journal");
    }
    fuzzCheck(isValidUtf8(journalCsv(all)), "the CSV is UTF-8");

    const std::string name = journalFileName(bytes);
    fuzzCheck(isValidUtf8(name), "a file name writes as UTF-8");
    fuzzCheck(fileNameFromJournal(name) == std::string(bytes), "a file name comes back byte for byte");
    fuzzCheck(isValidUtf8(utf8FromWindows1252(bytes)), "code-page text becomes UTF-8");
    return 0;
}
