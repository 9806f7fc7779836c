#include "base/ProfileFile.h"

#include "base/CodePage.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "base/NameCollator.h"

#include <algorithm>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isBlank(s[b])) {
        ++b;
    }
    while (e > b && isBlank(s[e - 1])) {
        --e;
    }
    return s.substr(b, e - b);
}

bool isQuoted(std::string_view v) {
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

bool sameKey(const std::string& a, const std::string& b, ProfileFile::KeyMatch match) {
    return match == ProfileFile::KeyMatch::asUserNames ? NameCollator::instance().equal(a, b)
                                                       : equalIgnoringCase(a, b);
}

// One line of the file, with the break that ended it so that untouched lines are written back unchanged.
struct Line {
    std::string text;      // without its line break
    std::string lineBreak; // "\r\n", "\n", "\r" or "" on the last line
};

std::vector<Line> splitLines(std::string_view d) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < d.size()) {
        size_t end = d.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({std::string(d.substr(start)), ""});
            break;
        }
        size_t next = end + 1;
        if (d[end] == '\r' && next < d.size() && d[next] == '\n') {
            ++next;
        }
        lines.push_back({std::string(d.substr(start, end - start)), std::string(d.substr(end, next - end))});
        start = next;
    }
    return lines;
}

std::string joinLines(const std::vector<Line>& lines) {
    std::string data;
    for (const Line& l : lines) {
        data += l.text;
        data += l.lineBreak;
    }
    return data;
}

// What one line is: the only place that reads a line's shape.
struct ScannedLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    std::string name; // the section's name inside "[...]", or the entry's key before the first "="; trimmed
};

ScannedLine scanLine(std::string_view line) {
    std::string_view t = trimBlanks(line);
    if (t.empty()) {
        return {};
    }
    if (t[0] == '[') {
        size_t close = t.find(']');
        return {ScannedLine::Kind::Section,
                std::string(trimBlanks(t.substr(1, close == std::string_view::npos ? close : close - 1)))};
    }
    size_t eq = t.find('=');
    if (t[0] == ';' || eq == std::string_view::npos) {
        return {}; // a comment, or a line without "=": no entry
    }
    return {ScannedLine::Kind::Entry, std::string(trimBlanks(t.substr(0, eq)))};
}

// The entry's value: trimmed, with one pair of surrounding quotes removed as the Windows profile functions do.
std::string valueOf(std::string_view line) {
    std::string_view v = trimBlanks(line.substr(line.find('=') + 1));
    if (isQuoted(v)) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

// Where the first section of a name lies and which entries it holds. Every read and write takes this one walk,
// so they all agree on which section and which key they mean.
struct Section {
    struct Entry {
        size_t line;
        std::string key;
    };
    std::optional<size_t> header; // the "[name]" line; none when the file has no such section
    size_t end = 0;               // the line after the section's last one
    std::vector<Entry> entries;   // in file order

    // The line of the first entry of the key.
    std::optional<size_t> find(const std::string& key, ProfileFile::KeyMatch match) const {
        auto it =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return sameKey(e.key, key, match); });
        return it == entries.end() ? std::nullopt : std::optional<size_t>(it->line);
    }
};

Section scanSection(const std::vector<Line>& lines, const std::string& name) {
    Section section;
    for (size_t i = 0; i < lines.size(); ++i) {
        ScannedLine scanned = scanLine(lines[i].text);
        if (scanned.kind == ScannedLine::Kind::Section) {
            if (section.header) {
                section.end = i; // a later section of the same name is never looked at
                return section;
            }
            if (equalIgnoringCase(scanned.name, name)) {
                section.header = i;
            }
        } else if (scanned.kind == ScannedLine::Kind::Entry && section.header) {
            section.entries.push_back({i, std::move(scanned.name)});
        }
    }
    section.end = lines.size();
    return section;
}

// The value as it goes on its line: in quotes when reading would change it bare, so a password like " pw "
// still logs in after a restart.
std::string storedValue(const std::string& value) {
    return ProfileFile::needsQuotes(value) ? '"' + value + '"' : value;
}

} // namespace

bool ProfileFile::isStorableKey(std::string_view key) {
    if (key.empty() || key.find('=') != std::string_view::npos) {
        return false;
    }
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return false;
    }
    return key.front() != '[' && key.front() != ';' && !isBlank(key.front()) && !isBlank(key.back());
}

bool ProfileFile::needsQuotes(std::string_view value) {
    return !value.empty() && (isBlank(value.front()) || isBlank(value.back()) || isQuoted(value));
}

ProfileFile::ProfileFile(std::string path, std::string displayName)
    : m_path(std::move(path)), m_displayName(displayName.empty() ? m_path : std::move(displayName)) {}

std::optional<std::string> ProfileFile::load(bool forWrite) const {
    try {
        return readFileIfExists(m_path);
    } catch (const Error&) {
        if (forWrite) {
            throwUnableToWrite();
        }
        return std::nullopt; // an unreadable file reads like a missing one
    }
}

void ProfileFile::store(const std::string& bytes) {
    try {
        writeFileAtomically(m_path, bytes);
    } catch (const Error&) {
        throwUnableToWrite();
    }
}

void ProfileFile::throwUnableToWrite() const {
    DisplayText message("Unable to write to ");
    message.appendFileName(m_displayName);
    throw Error(message);
}

std::string ProfileFile::readString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, KeyMatch match) const {
    return readStringFromBytes(load(false).value_or(std::string()), section, key, defaultValue, match);
}

std::vector<std::string> ProfileFile::readKeys(const std::string& section) const {
    return readKeysFromBytes(load(false).value_or(std::string()), section);
}

void ProfileFile::writeString(const std::string& section, const std::string& key, const std::string& value,
                              KeyMatch match) {
    if (isWriteProtected(m_path)) {
        throwUnableToWrite();
    }
    store(writeStringToBytes(load(true).value_or(std::string()), section, key, value, match));
}

void ProfileFile::deleteKey(const std::string& section, const std::string& key, KeyMatch match) {
    std::optional<std::string> bytes = deleteKeyFromBytes(load(true).value_or(std::string()), section, key, match);
    if (!bytes) {
        return;
    }
    if (isWriteProtected(m_path)) {
        throwUnableToWrite();
    }
    store(*bytes);
}

std::string ProfileFile::readStringFromBytes(std::string_view bytes, const std::string& section,
                                             const std::string& key, const std::string& defaultValue,
                                             KeyMatch match) {
    std::vector<Line> lines = splitLines(bytes);
    std::optional<size_t> at = scanSection(lines, section).find(key, match);
    if (!at) {
        return defaultValue;
    }
    std::string v = valueOf(lines[*at].text);
    return v.size() > MaxValueLength ? v.substr(0, MaxValueLength) : v;
}

std::vector<std::string> ProfileFile::readKeysFromBytes(std::string_view bytes, const std::string& section) {
    std::vector<std::string> keys;
    size_t used = 1; // the final NUL
    Section found = scanSection(splitLines(bytes), section);
    for (Section::Entry& entry : found.entries) {
        if (entry.key.empty()) {
            continue;
        }
        if (used + entry.key.size() + 1 > KeyListBufferSize) {
            break; // the list is cut at the buffer's size
        }
        used += entry.key.size() + 1;
        keys.push_back(std::move(entry.key));
    }
    return keys;
}

std::string ProfileFile::writeStringToBytes(std::string_view bytes, const std::string& section,
                                            const std::string& key, const std::string& value, KeyMatch match) {
    std::vector<Line> lines = splitLines(bytes);
    const std::string entry = key + "=" + storedValue(value);
    Section found = scanSection(lines, section);
    if (std::optional<size_t> at = found.find(key, match)) {
        lines[*at].text = entry;
        return joinLines(lines);
    }
    auto terminate = [&](size_t at) {
        if (lines[at].lineBreak.empty()) {
            lines[at].lineBreak = "\r\n";
        }
    };
    if (found.header) {
        // After the section's last line that is not blank, so the blank lines before the next section stay there.
        size_t last = found.end - 1;
        while (last > *found.header && trimBlanks(lines[last].text).empty()) {
            --last;
        }
        terminate(last);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), Line{entry, "\r\n"});
    } else {
        if (!lines.empty()) {
            terminate(lines.size() - 1);
        }
        lines.push_back({"[" + section + "]", "\r\n"});
        lines.push_back({entry, "\r\n"});
    }
    return joinLines(lines);
}

std::optional<std::string> ProfileFile::deleteKeyFromBytes(std::string_view bytes, const std::string& section,
                                                           const std::string& key, KeyMatch match) {
    std::vector<Line> lines = splitLines(bytes);
    // Only the first, the one a read finds: a later line of the same name stays, as its list entry does.
    std::optional<size_t> at = scanSection(lines, section).find(key, match);
    if (!at) {
        return std::nullopt;
    }
    // A lone CR before the line and a lone LF after it would join into one CR LF and swallow the empty line there.
    if (*at > 0 && *at + 1 < lines.size() && lines[*at - 1].lineBreak == "\r" && lines[*at + 1].text.empty() &&
        lines[*at + 1].lineBreak == "\n") {
        lines[*at - 1].lineBreak = "\r\n";
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
    return joinLines(lines);
}
