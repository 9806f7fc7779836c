#include "report/ReportReader.h"

#include "base/DeferredOperator.h"
#include "base/ExtendedPrecision.h"
#include "base/FileIo.h"
#include "base/NameCollator.h"
#include "base/Operator.h"
#include "base/Text.h"
#include "base/TwoThreads.h"

#include <locale.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Most first tokens differ from a keyword in their first byte, which is looked at before the rest.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && (prefix.empty() || text[0] == prefix[0]) &&
           text.compare(0, prefix.size(), prefix) == 0;
}

// A whole number as a column line gives it: blanks, a sign, then decimal digits, or "$", "X" or "0X"
// followed by hexadecimal digits.
std::optional<long> parseColumnNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && text[i + 1] == 'X') {
        base = 16;
        i += 2;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    long value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (base == 10 ? !isDigit(c) : !isHexDigit(c)) {
            return std::nullopt;
        }
        int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// a-z become A-Z, and the LFs are counted, in one pass without branches, which the compiler turns into vector
// code. The count is kept in a byte for a block of bytes at a time: counting in a wider number (as std::count
// does) widens every byte and took four times as long as the rest. Returns the number of LFs.
size_t upperCase(char* begin, char* end) {
    constexpr size_t Block = 255; // a byte's count cannot overflow
    size_t lineFeeds = 0;
    while (begin != end) {
        const size_t length = std::min(static_cast<size_t>(end - begin), Block);
        unsigned char inBlock = 0;
        for (size_t i = 0; i < length; ++i) {
            const char c = begin[i];
            inBlock = static_cast<unsigned char>(inBlock + (c == '\n' ? 1 : 0));
            begin[i] = static_cast<char>(c - ((c >= 'a' && c <= 'z') ? 'a' - 'A' : 0));
        }
        lineFeeds += inBlock;
        begin += length;
    }
    return lineFeeds;
}

// Ctrl-Z ends the text and a-z become A-Z, once for the whole text and in place, so that lines and tokens
// can be views into it; a large text is shared out over two threads. Returns the number of LFs.
size_t prepareText(std::string& text, bool twoThreads) {
    auto end = text.find('\x1a');
    if (end != std::string::npos) {
        text.resize(end);
    }
    if (!twoThreads) {
        return upperCase(text.data(), text.data() + text.size());
    }
    char* const bounds[] = {text.data(), text.data() + text.size() / 2, text.data() + text.size()};
    size_t lineFeeds[2] = {};
    runOnTwoThreads([&](int half) { lineFeeds[half] = upperCase(bounds[half], bounds[half + 1]); });
    return lineFeeds[0] + lineFeeds[1];
}

// The lines of a prepared text: a line ends at LF, and every CR is dropped from it. The text itself is left
// as it is (two threads may read it at once): a line with a CR before its end is copied without its CRs,
// and that copy lasts until the next line is asked for.
class LineSource {
public:
    explicit LineSource(std::string_view text) : m_text(text) {}

    bool next(std::string_view& line) {
        line = {};
        if (m_pos >= m_text.size()) {
            return false;
        }
        const char* begin = m_text.data() + m_pos;
        const size_t rest = m_text.size() - m_pos;
        const auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', rest));
        const char* end = lineFeed != nullptr ? lineFeed : begin + rest;
        m_pos = static_cast<size_t>(end - m_text.data()) + 1;
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', static_cast<size_t>(end - begin)));
        if (cr == nullptr) {
            line = std::string_view(begin, static_cast<size_t>(end - begin));
        } else if (cr + 1 == end) {
            line = std::string_view(begin, static_cast<size_t>(cr - begin)); // the usual CR LF
        } else {
            m_withoutCr.assign(begin, cr);
            std::copy_if(cr, end, std::back_inserter(m_withoutCr), [](char c) { return c != '\r'; });
            line = m_withoutCr;
        }
        return true;
    }

    // Where the next line starts (past the end when there is none).
    size_t position() const { return m_pos; }
    void moveTo(size_t position) { m_pos = position; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_withoutCr;
};

// Splits at "," ":" "=" outside quoted stretches; quotes stay in the token, nothing is trimmed, empty
// tokens are dropped. Nothing is taken out of a token, so each one is a stretch of the line.
void splitTokens(std::string_view line, std::vector<std::string_view>& tokens) {
    // The bytes that end or quote a token; the others are skipped in a tight loop.
    static constexpr auto Special = [] {
        std::array<bool, 256> special{};
        for (unsigned char c : {',', ':', '=', '"', '\''}) {
            special[c] = true;
        }
        return special;
    }();
    tokens.clear();
    size_t start = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && !Special[static_cast<unsigned char>(line[i])]) {
            ++i;
        }
        if (i == line.size()) {
            break;
        }
        char c = line[i];
        if (c == ',' || c == ':' || c == '=') {
            if (i > start) {
                tokens.push_back(line.substr(start, i - start));
            }
            start = ++i;
        } else {
            size_t close = line.find(c, i + 1);
            i = close == std::string_view::npos ? line.size() : close + 1;
        }
    }
    if (i > start) {
        tokens.push_back(line.substr(start, i - start));
    }
}

// A log line from its pieces; tokens are views into the report's text.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (auto piece : pieces) {
        text.append(piece);
    }
    return text;
}

struct Rename {
    std::string_view first;
    std::string_view second;
    std::string_view name;
};

constexpr Rename Renames[] = {
    {"BUTANE", "N-PAR.", "C4 n-Paraffins"},         {"PENTANE", "N-PAR.", "C5 n-Paraffins"},
    {"HEXANE", "N-PAR.", "C6 n-Paraffins"},         {"HEPTANE", "N-PAR.", "C7 n-Paraffins"},
    {"OCTANE", "N-PAR.", "C8 n-Paraffins"},         {"NONANE", "N-PAR.", "C9 n-Paraffins"},
    {"DECANE", "N-PAR.", "C10 n-Paraffins"},        {"UNDECANE", "N-PAR.", "C11 n-Paraffins"},
    {"BENZENE", "AROM.", "C6 Aromatics"},           {"TOLUENE", "AROM.", "C7 Aromatics"},
    {"HEAVY AROMATICS", "AROM.", "C12+ Aromatics"},
};

enum class Bucket { None, UpToC5, FromC6 };

Bucket bucketOf(std::string_view group) {
    for (const char* g : {"C1", "C2", "C3", "C4", "C5"}) {
        if (group == g) {
            return Bucket::UpToC5;
        }
    }
    for (const char* g : {"C6", "C7", "C8", "C9", "C10", "C11", "C12", "C12+"}) {
        if (group == g) {
            return Bucket::FromC6;
        }
    }
    return Bucket::None;
}

void addTo(VolumeAndWeight& sum, const VolumeAndWeight& row) {
    sum.volume += row.volume;
    sum.weight += row.weight;
}

// Hashes text of either kind, so that a view finds a std::string key without a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

bool isTitle(std::string_view first) {
    return startsWith(first, "GROUP") || startsWith(first, "SUMMARY GROUP") || startsWith(first, "COMPONENTS");
}

class ReportReader {
public:
    // Reads a whole report; from twoThreadsFrom lines on it hands the second half of the lines to a reader on
    // another thread.
    ReportReader(const std::string& path, Operator& op, std::optional<std::string>& sampleNumberText, Sample& sample,
                 size_t twoThreadsFrom)
        : m_path(path), m_op(op), m_sampleNumberText(sampleNumberText), m_sample(sample),
          m_twoThreadsFrom(twoThreadsFrom) {
        addGroup("C<=5", VolumeAndWeight::zero());
        addGroup("C>=6", VolumeAndWeight::zero());
        m_components.shareWorkFrom(twoThreadsFrom);
    }

    // Reads the report's text, which it releases before the components are sorted: they have their own
    // copy of the names by then, and the sort is when memory use peaks.
    void read(std::string text) {
        const bool twoThreads = text.size() / 16 >= m_twoThreadsFrom; // before the lines are counted
        size_t lines = prepareText(text, twoThreads) + 1;
        // A row takes a line and its name is part of it: room for every line, the buckets and a few dozen
        // group totals spares reallocations while collecting (an estimate; more is still taken).
        m_components.reserve(lines + 64, text.size() / 2);
        LineSource source(text);
        // The second half starts with the line after the middle byte.
        const size_t middle = lines >= m_twoThreadsFrom ? text.find('\n', text.size() / 2) : std::string::npos;
        if (middle != std::string::npos && middle + 1 < text.size()) {
            readInTwoHalves(text, source, middle + 1, lines);
        }
        readLines(source, text.size());
        std::string().swap(text);
        for (auto& [key, value] : m_groups) {
            m_components.add(key + "_TOTAL", value);
        }
        m_sample.components = m_components.build();
    }

private:
    // A reader of the second half of a report's lines, on another thread while the first half is read here.
    // It reads component and total rows only, with the table's columns as it finds them before its first line
    // (a guess: the first half's reading says at its end whether it was right). It stops at the first line
    // whose outcome would depend on what the first half did otherwise: sample number, date, oxygen, title
    // and column lines, and the paraffin rows. Its log lines wait, and its rows' group sums are added up
    // again, in the order of the lines, when its work is taken.
    struct SecondHalf {
        std::string path;
        std::optional<std::string> sampleNumberText;
        Sample sample;
        DeferredOperator log;
        std::unique_ptr<NameCollator> collator;
        std::unique_ptr<ReportReader> reader;
    };

    ReportReader(SecondHalf& half, size_t twoThreadsFrom)
        : m_path(half.path), m_op(half.log), m_sampleNumberText(half.sampleNumberText), m_sample(half.sample),
          m_twoThreadsFrom(twoThreadsFrom), m_secondHalf(true) {
        m_components.useCollator(*half.collator);
        m_components.shareWorkFrom(twoThreadsFrom);
    }

    void readInTwoHalves(std::string_view text, LineSource& source, size_t middle, size_t lines) {
        SecondHalf half;
        half.collator = NameCollator::instance().copyForAnotherThread();
        half.reader.reset(new ReportReader(half, m_twoThreadsFrom));
        ReportReader& second = *half.reader;
        runOnTwoThreads([&](int part) {
            if (part == 0) {
                readLines(source, middle);
            } else {
                second.m_components.reserve(lines / 2 + 64, (text.size() - middle) / 2);
                second.readFrom(text, middle);
            }
        });
        // The second half's work counts when this half ended just where it began, with the columns it assumed:
        // a table title as this half's last line, for instance, took its first line as the header.
        if (source.position() == middle && m_volumeColumn == second.m_assumedColumns.first &&
            m_weightColumn == second.m_assumedColumns.second) {
            take(half);
            source.moveTo(second.m_resumeAt);
        }
    }

    // The second half's reading: the columns before middle, then the lines from there.
    void readFrom(std::string_view text, size_t middle) {
        assumeColumnsBefore(text, middle);
        LineSource source(text);
        source.moveTo(middle);
        readLines(source, text.size());
        if (!m_stopped) {
            m_resumeAt = source.position();
        }
    }

    // Sets the columns to what the lines before at would have made them: the header after the last table title
    // and the column lines after it. Titles are recognised by the first bytes of a line. Going back line by line
    // costs time, so only the last stretch before at is searched; further back, the first title of the text is
    // taken (most reports have one large table), and a column line between is missed: a guess all the same.
    void assumeColumnsBefore(std::string_view text, size_t at) {
        // The line before the one at start: where it starts, and whether it looks like a title or a column line.
        auto lineBefore = [&](size_t start, bool& looksTitle, bool& looksColumn) {
            const size_t end = start - 1; // an LF
            const auto* lineFeed = static_cast<const char*>(memrchr(text.data(), '\n', end));
            start = lineFeed != nullptr ? static_cast<size_t>(lineFeed - text.data()) + 1 : 0;
            std::string_view line = text.substr(start, end - start);
            line.remove_prefix(std::min(line.find_first_not_of(",:="), line.size()));
            looksTitle = isTitle(line);
            looksColumn = startsWith(line, "COLUMN");
            return start;
        };
        constexpr size_t Stretch = 1 << 20;
        const size_t searchedFrom = at > Stretch ? at - Stretch : 0;
        std::vector<size_t> columnLines;
        std::optional<size_t> title;
        size_t start = at;
        while (start > searchedFrom && !title) {
            bool looksTitle = false;
            bool looksColumn = false;
            start = lineBefore(start, looksTitle, looksColumn);
            if (looksTitle) {
                // A header may look like a title too ("GROUP,WEIGHT,VOLUME"): then the title is the line before.
                bool beforeIsTitle = false;
                size_t before = start > 0 ? lineBefore(start, beforeIsTitle, looksColumn) : 0;
                title = beforeIsTitle ? before : start;
            } else if (looksColumn) {
                columnLines.push_back(start);
            }
        }
        LineSource source(text);
        std::string_view line;
        while (!title && source.position() < start) {
            const size_t lineStart = source.position();
            source.next(line);
            line.remove_prefix(std::min(line.find_first_not_of(",:="), line.size()));
            if (isTitle(line)) {
                title = lineStart;
            }
        }
        if (title) {
            source.moveTo(*title);
            source.next(line);
            size_t header = source.position();
            source.next(line);
            headerLine(line);
            std::erase(columnLines, header);
        }
        for (auto it = columnLines.rbegin(); it != columnLines.rend(); ++it) {
            source.moveTo(*it);
            source.next(line);
            splitTokens(line, m_tokens);
            columnLine();
        }
        m_assumedColumns = {m_volumeColumn, m_weightColumn};
    }

    // Takes what the second half read, as if its lines had been read here: its log lines, its rows, and their
    // group sums added in the order of the lines.
    void take(SecondHalf& half) {
        half.log.replayTo(m_op);
        ReportReader& second = *half.reader;
        std::vector<const KnownGroup*> known(second.m_localGroups.size(), nullptr);
        for (const auto& [local, value] : second.m_groupRows) {
            if (known[local] == nullptr) {
                known[local] = &addToGroup(second.m_localGroups[local], value);
            } else {
                addToKnownGroup(*known[local], value);
            }
        }
        m_components.append(std::move(second.m_components));
    }

    // Reads lines until the source reaches limit, or (in the second half) until a line that this reader leaves
    // to the first half's; m_resumeAt says where that line starts.
    void readLines(LineSource& source, size_t limit) {
        std::string_view line;
        while (source.position() < limit) {
            const size_t lineStart = source.position();
            if (!source.next(line)) {
                break;
            }
            splitTokens(line, m_tokens);
            if (m_tokens.empty()) {
                continue;
            }
            std::string_view first = m_tokens[0];
            if (m_secondHalf && (first == "LIMSID" || first == "REPORTDATE" || isTitle(first) ||
                                 startsWith(first, "COLUMN") || startsWith(first, "%OXYGEN"))) {
                m_stopped = true;
            } else if (first == "LIMSID") {
                sampleNumberLine();
            } else if (first == "REPORTDATE") {
                if (m_tokens.size() >= 2) {
                    m_sample.reportDate = m_tokens[1];
                }
            } else if (isTitle(first)) {
                m_volumeColumn = 0;
                m_weightColumn = 0;
                source.next(line); // the header; at the end of the text it is empty
                headerLine(line);
            } else if (startsWith(first, "COLUMN")) {
                columnLine();
            } else if (startsWith(first, "%OXYGEN")) {
                oxygenLine();
            } else if (tableOn() && startsWith(first, "TOTAL ")) {
                totalRow();
            } else if (tableOn()) {
                componentRow();
            }
            if (m_stopped) {
                m_resumeAt = lineStart;
                return;
            }
        }
    }

    bool tableOn() const { return m_volumeColumn != 0 && m_weightColumn != 0; }

    void log(const DisplayText& line) { m_op.appendLog(line); }

    void sampleNumberLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        std::string s(m_tokens[1]);
        m_sampleNumberText = s;
        if (s.size() < 6) {
            s.insert(0, 6 - s.size(), '0');
        }
        DisplayText message("Illegal sample# [" + s + "]in file ");
        message.appendFileName(m_path);
        if (s.size() > 6) {
            log(message);
            m_sampleNumberText = "000000";
            return;
        }
        for (char c : s) {
            if (!isDigit(c)) {
                log(message);
                m_sampleNumberText = "000000";
            }
        }
        m_sample.sampleNumber = *m_sampleNumberText;
    }

    void headerLine(std::string_view line) {
        splitTokens(line, m_tokens);
        if (m_tokens.size() < 2) {
            return;
        }
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i] == "VOLUME") {
                m_volumeColumn = static_cast<long>(i);
            } else if (m_tokens[i] == "WEIGHT") {
                m_weightColumn = static_cast<long>(i);
            }
        }
    }

    void columnLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        std::string_view digits = m_tokens[0].substr(6, 2);
        auto n = parseColumnNumber(digits);
        if (!n) {
            return;
        }
        if (m_tokens[1] == "VOLUME") {
            m_volumeColumn = *n - 1;
        } else if (m_tokens[1] == "WEIGHT") {
            m_weightColumn = *n - 1;
        }
    }

    void oxygenLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        auto weight = parseReportNumber(m_tokens[1]);
        if (!weight) {
            return;
        }
        VolumeAndWeight value = VolumeAndWeight::absent();
        value.weight = *weight;
        m_components.add(trimmedControls(m_tokens[0]), value);
    }

    void totalRow() {
        if (m_tokens.size() < 3 || m_tokens[2].size() < 5) {
            return;
        }
        std::string_view unit = m_tokens[2];
        if (unit[0] != '"' || (unit[1] != 'W' && unit[1] != 'V')) {
            return;
        }
        VolumeAndWeight value = VolumeAndWeight::absent();
        auto number = parseReportNumber(m_tokens[1]);
        bool weight = unit[1] == 'W';
        if (!number) {
            log(joined({weight ? "Bad weight [" : "Bad volume [", m_tokens[1], "] for component [", m_tokens[0], "]"}));
            return;
        }
        (weight ? value.weight : value.volume) = *number;
        addRow(value);
    }

    void componentRow() {
        long count = static_cast<long>(m_tokens.size());
        if (m_volumeColumn < 0 || m_volumeColumn >= count || m_weightColumn < 0 || m_weightColumn >= count) {
            return;
        }
        VolumeAndWeight value = VolumeAndWeight::zero();
        std::string_view volume = m_tokens[static_cast<size_t>(m_volumeColumn)];
        auto v = parseReportNumber(volume);
        if (!v) {
            log(joined({"Bad volume[", volume, "] for component [", m_tokens[0], "]"}));
            return;
        }
        value.volume = *v;
        std::string_view weight = m_tokens[static_cast<size_t>(m_weightColumn)];
        auto w = parseReportNumber(weight);
        if (!w) {
            log(joined({"Bad weight[", weight, "] for component [", m_tokens[0], "]"}));
            return;
        }
        value.weight = *w;
        addRow(value);
    }

    void addRow(VolumeAndWeight value) {
        std::string_view name = m_tokens[0];
        for (const auto& r : Renames) {
            if (m_tokens[0] == r.first && m_tokens[1] == r.second) {
                name = r.name;
                break;
            }
        }
        const bool paraffinPart = name == "I-PAR." || name == "N-PAR.";
        if (m_secondHalf && (paraffinPart || name == "PARAF.")) {
            m_stopped = true; // the sums so far are the first half's
            return;
        }
        if (paraffinPart) {
            m_paraffinVolumeSum += value.volume;
            m_paraffinWeightSum += value.weight;
        }
        if (name == "PARAF." && value.volume == 0.0) {
            value.volume = m_paraffinVolumeSum;
            value.weight = m_paraffinWeightSum;
        }
        m_components.add(trimmedControls(name), value);

        if (name.size() < 2 || name[0] != 'C' || !isDigit(name[1])) {
            return;
        }
        auto blank = name.find(' ');
        if (blank == std::string_view::npos) {
            return;
        }
        std::string_view group = name.substr(0, blank);
        if (m_secondHalf) {
            auto it = m_localGroupIds.find(group);
            if (it == m_localGroupIds.end()) {
                it = m_localGroupIds.emplace(group, static_cast<uint32_t>(m_localGroups.size())).first;
                m_localGroups.emplace_back(group); // a copy: a line without its CRs is not in the text
            }
            m_groupRows.emplace_back(it->second, value);
        } else {
            addToGroup(group, value);
        }
    }

    struct KnownGroup {
        size_t index; // in m_groups
        Bucket bucket;
    };

    const KnownGroup& addToGroup(std::string_view group, const VolumeAndWeight& value) {
        auto seen = m_groupBySpelling.find(group);
        if (seen != m_groupBySpelling.end()) {
            addToKnownGroup(seen->second, value);
            return seen->second;
        }
        auto it = m_groupIndex.find(NameCollator::instance().sortKey(group));
        size_t index = it == m_groupIndex.end() ? addGroup(std::string(group), value) : it->second;
        if (it != m_groupIndex.end()) {
            addTo(m_groups[index].second, value);
        }
        seen = m_groupBySpelling.emplace(group, KnownGroup{index, bucketOf(group)}).first;
        addToBucket(seen->second, value);
        return seen->second;
    }

    void addToKnownGroup(const KnownGroup& group, const VolumeAndWeight& value) {
        addTo(m_groups[group.index].second, value);
        addToBucket(group, value);
    }

    void addToBucket(const KnownGroup& group, const VolumeAndWeight& value) {
        switch (group.bucket) {
        case Bucket::UpToC5:
            addTo(m_groups[0].second, value);
            break;
        case Bucket::FromC6:
            addTo(m_groups[1].second, value);
            break;
        case Bucket::None:
            break;
        }
    }

    size_t addGroup(const std::string& name, const VolumeAndWeight& value) {
        m_groupIndex.try_emplace(NameCollator::instance().sortKey(name), m_groups.size());
        m_groups.emplace_back(name, value);
        return m_groups.size() - 1;
    }

    const std::string& m_path;
    Operator& m_op;
    std::optional<std::string>& m_sampleNumberText;
    Sample& m_sample;

    ComponentList::Builder m_components;
    std::vector<std::string_view> m_tokens;
    // Carbon-number group sums, after the two buckets, in the order of each group's first row.
    std::vector<std::pair<std::string, VolumeAndWeight>> m_groups;
    std::unordered_map<std::string, size_t> m_groupIndex; // collation key -> index in m_groups
    // Spellings already met: spares a collation key and the bucket's search for every row of a known group.
    std::unordered_map<std::string, KnownGroup, TextHash, std::equal_to<>> m_groupBySpelling;
    long m_volumeColumn = 0;
    long m_weightColumn = 0;
    double m_paraffinVolumeSum = 0.0;
    double m_paraffinWeightSum = 0.0;
    size_t m_twoThreadsFrom;

    // The second half's own: where the first half's reading goes on after taking its work, whether it
    // stopped at a line, the columns it assumed, and its rows' groups (in the order of their first row) with
    // each grouped row's value, in the order of the lines.
    bool m_secondHalf = false;
    bool m_stopped = false;
    size_t m_resumeAt = 0;
    std::pair<long, long> m_assumedColumns{0, 0};
    std::vector<std::string> m_localGroups;
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> m_localGroupIds;
    std::vector<std::pair<uint32_t, VolumeAndWeight>> m_groupRows;
};

} // namespace

std::optional<double> parseReportNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The digits as a whole number and a power of ten, while they fit 19 significant digits.
    uint64_t mantissa = 0;
    int significant = 0;
    long scale = 0;
    size_t digits = 0;
    auto takeDigit = [&](char c, bool fraction) {
        ++digits;
        if (mantissa == 0 && c == '0') {
            scale -= fraction ? 1 : 0;
        } else if (significant < 19) {
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            ++significant;
            scale -= fraction ? 1 : 0;
        } else {
            significant = 20; // too many for the short way
        }
    };
    while (i < text.size() && isDigit(text[i])) {
        takeDigit(text[i++], false);
    }
    bool point = false;
    if (i < text.size() && text[i] == '.') {
        point = true;
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            takeDigit(text[i++], true);
        }
    }
    if (digits == 0 && !point) {
        return std::nullopt;
    }
    long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    if (mantissa == 0 && significant == 0) {
        // Only zeros, or a lone point (with a sign or an exponent): zero of the given sign.
        return negative ? -0.0 : 0.0;
    }
    // The short way: a whole number below 10^19 and a power of ten up to 10^27 are both exact in extended
    // precision, so one multiplication or division rounds exactly once, as the full conversion below does.
    static constexpr long double PowersOfTen[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
        1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
    };
    long power = scale + exponent;
    if (significant <= 19 && power >= -27 && power <= 27) {
        long double value = static_cast<long double>(mantissa);
        value = power < 0 ? value / PowersOfTen[-power] : value * PowersOfTen[power];
        return static_cast<double>(negative ? -value : value);
    }
    // The C locale keeps "." the decimal mark whatever the user's locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string copy(text.substr(start));
    long double value = strtold_l(copy.c_str(), nullptr, cLocale);
    return static_cast<double>(value);
}

namespace {

// The reader works on its own copy of the text, in place, so the file's bytes are handed over, not copied.
ReportLoad loadReportText(std::string text, const std::string& path, Operator& op, size_t twoThreadsFrom) {
    ReportLoad result;
    result.sample = std::make_unique<Sample>();
    result.sample->reportFileName = path;
    result.opened = true;
    ReportReader reader(path, op, result.sampleNumberText, *result.sample, twoThreadsFrom);
    reader.read(std::move(text));
    return result;
}

} // namespace

ReportLoad loadReportBytes(std::string_view bytes, const std::string& path, Operator& op, size_t twoThreadsFrom) {
    return loadReportText(std::string(bytes), path, op, twoThreadsFrom);
}

ReportLoad loadReport(const std::string& path, Operator& op) {
    FileContents file = readInputFile(path);
    switch (file.outcome) {
    case ReadOutcome::whole:
        break;
    case ReadOutcome::readFailed: {
        // The complete lines read before the failure count.
        auto lastBreak = file.bytes.rfind('\n');
        file.bytes.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
        break;
    }
    case ReadOutcome::notRegular:
    case ReadOutcome::tooLarge:
        // Not a report that could not be opened but one that would never end or fill memory: say so.
        op.appendLog("Could not read report " + path + ": " + file.reason);
        [[fallthrough]];
    case ReadOutcome::missing:
    case ReadOutcome::cannotOpen: {
        ReportLoad result;
        result.sample = std::make_unique<Sample>();
        result.sample->reportFileName = path;
        return result;
    }
    }
    return loadReportText(std::move(file.bytes), path, op, ReadOnTwoThreadsFrom);
}
