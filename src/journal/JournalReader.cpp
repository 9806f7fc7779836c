/*
 * Reads the journal back line by line and checks its SHA-256 chain. parseLine hashes each line's
 * exact bytes and accepts it as an entry only if it is an object with "time" and "kind". Both
 * parseJournal and readJournal number lines from 1 in file order. verifyJournalChain then compares
 * each entry's "prev" with the hash of the line before it.
 */
#include "journal/JournalReader.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "journal/Sha256.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

JournalLine parseLine(size_t number, std::string_view text) {
    JournalLine line;
    line.number = number;
    line.text = std::string(text);
    // Hashed before any parsing, so even a broken line gives the next line's "prev" something to
    // be compared with.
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

// A final LF adds no empty line, but an empty line in the middle is kept and fails to parse. For
// example, "a\n\nb" gives three lines, the second one empty.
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
    // Read a piece at a time and without the input files' size limit: the journal is the program's own file and
    // grows for years by design.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A journal not yet written is not an error: it simply has no lines.
        if (errno == ENOENT) {
            return {};
        }
        throw Error("Cannot open file \"" + path + "\". " + systemErrorText(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw Error("Cannot read file \"" + path + "\". " + systemErrorText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    }
    std::vector<JournalLine> lines;
    std::string pending;
    std::vector<char> piece(1 << 16);
    for (;;) {
        const ssize_t n = read(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw Error("Cannot read file \"" + path + "\". " + systemErrorText(errno));
        }
        if (n == 0) {
            break;
        }
        std::string_view chunk(piece.data(), static_cast<size_t>(n));
        // A line may span two reads. pending carries the unfinished part into the next piece, so
        // the line is parsed only once its LF arrives.
        for (size_t end; (end = chunk.find('\n')) != std::string_view::npos; chunk.remove_prefix(end + 1)) {
            pending.append(chunk.substr(0, end));
            lines.push_back(parseLine(lines.size() + 1, pending));
            pending.clear();
        }
        pending.append(chunk);
    }
    // A last line without an LF, as left by a write broken off, is still parsed and shown.
    if (!pending.empty()) {
        lines.push_back(parseLine(lines.size() + 1, pending));
    }
    return lines;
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
        // Only the first line may lack "prev". Having one there means it was chained to something
        // now missing.
        if (i == 0) {
            if (prev != nullptr) {
                breaks.push_back({line.number, "Line " + n +
                                                   " refers to a line before it: the journal's first "
                                                   "lines were removed."});
            }
            continue;
        }
        const std::string before = std::to_string(lines[i - 1].number);
        // A "prev" that is not a string counts the same as no "prev" at all.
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
