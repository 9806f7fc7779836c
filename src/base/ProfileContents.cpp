#include "base/ProfileContents.h"

#include "base/CodePage.h"
#include "base/NameCollator.h"
#include "base/ProfileFile.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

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

// Keys of [users] are user names, matched as the login check matches them (the user's collation); every other
// name ignores letter case the same way in every locale.
bool sameKey(const std::string& a, const std::string& b, ProfileContents::KeyMatch match) {
    return match == ProfileContents::KeyMatch::asUserNames ? NameCollator::instance().equal(a, b)
                                                           : equalIgnoringCase(a, b);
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

// The entry's value as a read gives it: trimmed, with one pair of surrounding quotes removed as the Windows profile
// functions do, and cut at the longest value a read returns.
std::string valueOf(std::string_view line) {
    std::string_view v = trimBlanks(line.substr(line.find('=') + 1));
    if (isQuoted(v)) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v.substr(0, ProfileFile::MaxValueLength));
}

// The value as it goes on its line: in quotes when reading would change it bare, so a password like " pw "
// still logs in after a restart.
std::string storedValue(const std::string& value) {
    return ProfileFile::needsQuotes(value) ? '"' + value + '"' : value;
}

} // namespace

// Where the first section of a name lies and which entries it holds. Every read and change takes this one walk,
// so they all agree on which section and which key they mean.
struct ProfileContents::Section {
    struct Entry {
        size_t line;
        std::string key;
    };
    std::optional<size_t> header; // the "[name]" line; none when the file has no such section
    size_t end = 0;               // the line after the section's last one
    std::vector<Entry> entries;   // in file order

    // The line of the first entry of the key.
    std::optional<size_t> find(const std::string& key, KeyMatch match) const {
        auto it =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return sameKey(e.key, key, match); });
        return it == entries.end() ? std::nullopt : std::optional<size_t>(it->line);
    }

    // The keys a key list holds: the non-empty ones, as many as fit the list's buffer.
    size_t listedCount() const {
        size_t used = 1; // the final NUL
        size_t count = 0;
        for (const Entry& entry : entries) {
            if (entry.key.empty()) {
                continue;
            }
            if (used + entry.key.size() + 1 > ProfileFile::KeyListBufferSize) {
                break; // the list is cut at the buffer's size
            }
            used += entry.key.size() + 1;
            ++count;
        }
        return count;
    }
};

ProfileContents::ProfileContents(std::string_view d) {
    size_t start = 0;
    while (start < d.size()) {
        size_t end = d.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            m_lines.push_back({std::string(d.substr(start)), ""});
            break;
        }
        size_t next = end + 1;
        if (d[end] == '\r' && next < d.size() && d[next] == '\n') {
            ++next;
        }
        m_lines.push_back({std::string(d.substr(start, end - start)), std::string(d.substr(end, next - end))});
        start = next;
    }
}

std::string ProfileContents::bytes() const {
    size_t size = 0;
    for (const Line& l : m_lines) {
        size += l.text.size() + l.lineBreak.size();
    }
    std::string data;
    data.reserve(size);
    for (const Line& l : m_lines) {
        data += l.text;
        data += l.lineBreak;
    }
    return data;
}

ProfileContents::Section ProfileContents::findSection(const std::string& name) const {
    Section section;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        ScannedLine scanned = scanLine(m_lines[i].text);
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
    section.end = m_lines.size();
    return section;
}

std::string ProfileContents::readString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, KeyMatch match) const {
    std::optional<size_t> at = findSection(section).find(key, match);
    return at ? valueOf(m_lines[*at].text) : defaultValue;
}

std::vector<std::string> ProfileContents::readKeys(const std::string& section) const {
    Section found = findSection(section);
    const size_t listed = found.listedCount();
    std::vector<std::string> keys;
    keys.reserve(listed);
    for (Section::Entry& entry : found.entries) {
        if (keys.size() == listed) {
            break;
        }
        if (!entry.key.empty()) {
            keys.push_back(std::move(entry.key));
        }
    }
    return keys;
}

bool ProfileContents::sectionHasKeys(const std::string& section) const {
    const Section found = findSection(section);
    return std::any_of(found.entries.begin(), found.entries.end(),
                       [](const Section::Entry& e) { return !e.key.empty(); });
}

std::vector<ProfileContents::Entry> ProfileContents::readEntries(const std::string& section) const {
    Section found = findSection(section);
    const size_t listed = found.listedCount();
    std::vector<Entry> result;
    result.reserve(listed);
    // A listed key's value is that of the first entry whose key compares equal, which lies at or before the
    // key's own line: one collation key per entry up to the last listed one finds them all. Equal collation keys
    // mean equal names, so an entry whose key the comparison ignores entirely (control characters) is matched as
    // a read matches it.
    const NameCollator& collator = NameCollator::instance();
    std::unordered_map<std::string, size_t> firstLineByKey;
    for (Section::Entry& entry : found.entries) {
        if (result.size() == listed) {
            break;
        }
        const size_t first = firstLineByKey.try_emplace(collator.sortKey(entry.key), entry.line).first->second;
        if (!entry.key.empty()) {
            result.emplace_back(std::move(entry.key), valueOf(m_lines[first].text));
        }
    }
    return result;
}

void ProfileContents::writeString(const std::string& section, const std::string& key, const std::string& value,
                                  KeyMatch match) {
    const std::string entry = key + "=" + storedValue(value);
    Section found = findSection(section);
    if (std::optional<size_t> at = found.find(key, match)) {
        m_lines[*at].text = entry;
        return;
    }
    auto terminate = [&](size_t at) {
        if (m_lines[at].lineBreak.empty()) {
            m_lines[at].lineBreak = "\r\n";
        }
    };
    if (found.header) {
        // After the section's last line that is not blank, so the blank lines before the next section stay there.
        size_t last = found.end - 1;
        while (last > *found.header && trimBlanks(m_lines[last].text).empty()) {
            --last;
        }
        terminate(last);
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last + 1), Line{entry, "\r\n"});
    } else {
        if (!m_lines.empty()) {
            terminate(m_lines.size() - 1);
        }
        m_lines.push_back({"[" + section + "]", "\r\n"});
        m_lines.push_back({entry, "\r\n"});
    }
}

bool ProfileContents::deleteKey(const std::string& section, const std::string& key, KeyMatch match) {
    // Only the first, the one a read finds: a later line of the same name stays, as its list entry does.
    std::optional<size_t> at = findSection(section).find(key, match);
    if (!at) {
        return false;
    }
    // A lone CR before the line and a lone LF after it would join into one CR LF and swallow the empty line there.
    if (*at > 0 && *at + 1 < m_lines.size() && m_lines[*at - 1].lineBreak == "\r" && m_lines[*at + 1].text.empty() &&
        m_lines[*at + 1].lineBreak == "\n") {
        m_lines[*at - 1].lineBreak = "\r\n";
    }
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}
