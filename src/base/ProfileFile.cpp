#include "base/ProfileFile.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/NameCollator.h"

#include <optional>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trim(const std::string& s) {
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

// The same comparison as the user list, so "JOSÉ" finds the key "josé" as it finds the user.
bool sameName(const std::string& a, const std::string& b) {
    return NameCollator::instance().equal(a, b);
}

// "[name]" -> name; anything else -> nothing.
std::optional<std::string> sectionName(const std::string& line) {
    std::string t = trim(line);
    if (t.empty() || t[0] != '[') {
        return std::nullopt;
    }
    auto close = t.find(']');
    return trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// "key=value" -> key (trimmed); comments and lines without "=" are no entries.
std::optional<std::string> keyName(const std::string& line) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') {
        return std::nullopt;
    }
    auto eq = t.find('=');
    if (eq == std::string::npos) {
        return std::nullopt;
    }
    return trim(t.substr(0, eq));
}

bool isQuoted(const std::string& v) {
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

std::string valueOf(const std::string& line) {
    std::string v = trim(line.substr(line.find('=') + 1));
    // Like the Windows profile functions, one pair of surrounding quotes is removed.
    if (isQuoted(v)) {
        v = v.substr(1, v.size() - 2);
    }
    return v;
}

// A value that reading would change (blanks at either end, surrounding quotes) is written in quotes, so a
// password like " pw " still logs in after a restart.
std::string storedValue(const std::string& value) {
    if (!value.empty() && (isBlank(value.front()) || isBlank(value.back()) || isQuoted(value))) {
        return '"' + value + '"';
    }
    return value;
}

} // namespace

ProfileFile::ProfileFile(std::string path, std::string displayName)
    : m_path(std::move(path)), m_displayName(displayName.empty() ? m_path : std::move(displayName)) {}

std::vector<ProfileFile::Line> ProfileFile::load(bool forWrite) const {
    std::optional<std::string> data;
    try {
        data = readFileIfExists(m_path);
    } catch (const Error&) {
        if (forWrite) {
            throwUnableToWrite();
        }
        data.reset(); // an unreadable file reads like a missing one
    }
    std::vector<Line> lines;
    if (!data) {
        return lines;
    }
    const std::string& d = *data;
    size_t start = 0;
    while (start < d.size()) {
        size_t end = d.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back({d.substr(start), ""});
            break;
        }
        size_t next = end + 1;
        if (d[end] == '\r' && next < d.size() && d[next] == '\n') {
            ++next;
        }
        lines.push_back({d.substr(start, end - start), d.substr(end, next - end)});
        start = next;
    }
    return lines;
}

void ProfileFile::store(const std::vector<Line>& lines) {
    std::string data;
    for (const Line& l : lines) {
        data += l.text;
        data += l.lineBreak;
    }
    try {
        writeFileAtomically(m_path, data);
    } catch (const Error&) {
        throwUnableToWrite();
    }
}

void ProfileFile::throwUnableToWrite() const {
    throw Error("Unable to write to " + m_displayName);
}

std::string ProfileFile::readString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    bool inSection = false;
    bool seenSection = false;
    for (const Line& l : load()) {
        if (auto s = sectionName(l.text)) {
            if (seenSection && inSection) {
                break; // only the first matching section counts
            }
            inSection = sameName(*s, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (inSection) {
            auto k = keyName(l.text);
            if (k && sameName(*k, key)) {
                std::string v = valueOf(l.text);
                return v.size() > MaxValueLength ? v.substr(0, MaxValueLength) : v;
            }
        }
    }
    return defaultValue;
}

std::vector<std::string> ProfileFile::readKeys(const std::string& section) const {
    std::vector<std::string> keys;
    size_t used = 1; // the final NUL
    bool inSection = false;
    bool seenSection = false;
    for (const Line& l : load()) {
        if (auto s = sectionName(l.text)) {
            if (seenSection && inSection) {
                break;
            }
            inSection = sameName(*s, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection) {
            continue;
        }
        auto k = keyName(l.text);
        if (!k || k->empty()) {
            continue;
        }
        if (used + k->size() + 1 > KeyListBufferSize) {
            break; // the list is cut at the buffer's size
        }
        used += k->size() + 1;
        keys.push_back(*k);
    }
    return keys;
}

void ProfileFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    if (isWriteProtected(m_path)) {
        throwUnableToWrite();
    }
    std::vector<Line> lines = load(true);
    const std::string entry = key + "=" + storedValue(value);
    bool inSection = false;
    std::optional<size_t> lastInSection; // last non-blank line of the matching section
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        if (auto s = sectionName(lines[i].text)) {
            if (lastInSection) {
                break;
            }
            inSection = sameName(*s, section);
            if (inSection) {
                lastInSection = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        auto k = keyName(lines[i].text);
        if (k && sameName(*k, key)) {
            lines[i].text = entry;
            store(lines);
            return;
        }
        if (!trim(lines[i].text).empty()) {
            lastInSection = i;
        }
    }
    auto terminate = [&](size_t at) {
        if (lines[at].lineBreak.empty()) {
            lines[at].lineBreak = "\r\n";
        }
    };
    if (lastInSection) {
        terminate(*lastInSection);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*lastInSection + 1), Line{entry, "\r\n"});
    } else {
        if (!lines.empty()) {
            terminate(lines.size() - 1);
        }
        lines.push_back({"[" + section + "]", "\r\n"});
        lines.push_back({entry, "\r\n"});
    }
    store(lines);
}

void ProfileFile::deleteKey(const std::string& section, const std::string& key) {
    std::vector<Line> lines = load(true);
    bool inSection = false;
    bool seenSection = false;
    bool changed = false;
    for (size_t i = 0; i < lines.size();) {
        if (auto s = sectionName(lines[i].text)) {
            if (seenSection && inSection) {
                break;
            }
            inSection = sameName(*s, section);
            seenSection = seenSection || inSection;
            ++i;
            continue;
        }
        auto k = inSection ? keyName(lines[i].text) : std::nullopt;
        if (k && sameName(*k, key)) {
            // Only the first, the one a read finds: a later line of the same name stays, as its list entry does.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            break;
        }
        ++i;
    }
    if (!changed) {
        return;
    }
    if (isWriteProtected(m_path)) {
        throwUnableToWrite();
    }
    store(lines);
}
