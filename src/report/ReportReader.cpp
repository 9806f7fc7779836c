#include "report/ReportReader.h"

#include "base/FileIo.h"
#include "base/NameCollator.h"
#include "base/Text.h"
#include "base/Operator.h"

#include <locale.h>

#include <cstdlib>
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

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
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

// The report's lines: a line ends at LF, every CR is dropped, Ctrl-Z ends the text, a-z become A-Z.
class LineSource {
public:
    explicit LineSource(std::string_view text) : m_text(text) {}

    bool next(std::string& line) {
        line.clear();
        if (m_pos >= m_text.size()) {
            return false;
        }
        size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) {
            end = m_text.size();
        }
        line.reserve(end - m_pos);
        for (size_t i = m_pos; i < end; ++i) {
            char c = m_text[i];
            if (c == '\r') {
                continue;
            }
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            line.push_back(c);
        }
        m_pos = end + 1;
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// Splits at "," ":" "=" outside quoted stretches; quotes stay in the token, nothing is trimmed, empty
// tokens are dropped.
void splitTokens(const std::string& line, std::vector<std::string>& tokens) {
    tokens.clear();
    std::string current;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ',' || c == ':' || c == '=') {
            if (!current.empty()) {
                tokens.push_back(std::move(current));
                current.clear();
            }
            ++i;
        } else if (c == '"' || c == '\'') {
            size_t close = line.find(c, i + 1);
            size_t end = close == std::string::npos ? line.size() : close + 1;
            current.append(line, i, end - i);
            i = end;
        } else {
            current.push_back(c);
            ++i;
        }
    }
    if (!current.empty()) {
        tokens.push_back(std::move(current));
    }
}

struct Rename {
    const char* first;
    const char* second;
    const char* name;
};

const Rename Renames[] = {
    {"BUTANE", "N-PAR.", "C4 n-Paraffins"},     {"PENTANE", "N-PAR.", "C5 n-Paraffins"},
    {"HEXANE", "N-PAR.", "C6 n-Paraffins"},     {"HEPTANE", "N-PAR.", "C7 n-Paraffins"},
    {"OCTANE", "N-PAR.", "C8 n-Paraffins"},     {"NONANE", "N-PAR.", "C9 n-Paraffins"},
    {"DECANE", "N-PAR.", "C10 n-Paraffins"},    {"UNDECANE", "N-PAR.", "C11 n-Paraffins"},
    {"BENZENE", "AROM.", "C6 Aromatics"},       {"TOLUENE", "AROM.", "C7 Aromatics"},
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

class ReportReader {
public:
    ReportReader(const std::string& path, Operator& op, std::optional<std::string>& sampleNumberText, Sample& sample)
        : m_path(path), m_op(op), m_sampleNumberText(sampleNumberText), m_sample(sample) {
        addGroup("C<=5", VolumeAndWeight::zero());
        addGroup("C>=6", VolumeAndWeight::zero());
    }

    void read(std::string_view text) {
        LineSource lines(text);
        std::string line;
        while (lines.next(line)) {
            splitTokens(line, m_tokens);
            if (m_tokens.empty()) {
                continue;
            }
            const std::string& first = m_tokens[0];
            if (first == "LIMSID") {
                sampleNumberLine();
            } else if (first == "REPORTDATE") {
                if (m_tokens.size() >= 2) {
                    m_sample.reportDate = m_tokens[1];
                }
            } else if (startsWith(first, "GROUP") || startsWith(first, "SUMMARY GROUP") ||
                       startsWith(first, "COMPONENTS")) {
                m_volumeColumn = 0;
                m_weightColumn = 0;
                lines.next(line); // the header; at the end of the text it is empty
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
        }
        for (auto& [key, value] : m_groups) {
            m_sample.components.add(key + "_TOTAL", value);
        }
    }

private:
    bool tableOn() const { return m_volumeColumn != 0 && m_weightColumn != 0; }

    void log(const std::string& line) { m_op.appendLog(line); }

    void sampleNumberLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        std::string s = m_tokens[1];
        m_sampleNumberText = s;
        if (s.size() < 6) {
            s.insert(0, 6 - s.size(), '0');
        }
        std::string message = "Illegal sample# [" + s + "]in file " + m_path;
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

    void headerLine(const std::string& line) {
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
        std::string_view digits = std::string_view(m_tokens[0]).substr(6, 2);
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
        m_sample.components.add(trimControls(m_tokens[0]), value);
    }

    void totalRow() {
        if (m_tokens.size() < 3 || m_tokens[2].size() < 5) {
            return;
        }
        const std::string& unit = m_tokens[2];
        if (unit[0] != '"' || (unit[1] != 'W' && unit[1] != 'V')) {
            return;
        }
        VolumeAndWeight value = VolumeAndWeight::absent();
        auto number = parseReportNumber(m_tokens[1]);
        bool weight = unit[1] == 'W';
        if (!number) {
            log(std::string(weight ? "Bad weight [" : "Bad volume [") + m_tokens[1] + "] for component [" +
                m_tokens[0] + "]");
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
        const std::string& volume = m_tokens[static_cast<size_t>(m_volumeColumn)];
        auto v = parseReportNumber(volume);
        if (!v) {
            log("Bad volume[" + volume + "] for component [" + m_tokens[0] + "]");
            return;
        }
        value.volume = *v;
        const std::string& weight = m_tokens[static_cast<size_t>(m_weightColumn)];
        auto w = parseReportNumber(weight);
        if (!w) {
            log("Bad weight[" + weight + "] for component [" + m_tokens[0] + "]");
            return;
        }
        value.weight = *w;
        addRow(value);
    }

    void addRow(VolumeAndWeight value) {
        std::string name = m_tokens[0];
        for (const auto& r : Renames) {
            if (m_tokens[0] == r.first && m_tokens[1] == r.second) {
                name = r.name;
                break;
            }
        }
        if (name == "I-PAR." || name == "N-PAR.") {
            m_paraffinVolumeSum += value.volume;
            m_paraffinWeightSum += value.weight;
        }
        if (name == "PARAF." && value.volume == 0.0) {
            value.volume = m_paraffinVolumeSum;
            value.weight = m_paraffinWeightSum;
        }
        m_sample.components.add(trimControls(name), value);

        if (name.size() < 2 || name[0] != 'C' || !isDigit(name[1])) {
            return;
        }
        auto blank = name.find(' ');
        if (blank == std::string::npos) {
            return;
        }
        std::string group = name.substr(0, blank);
        auto seen = m_groupBySpelling.find(group);
        if (seen != m_groupBySpelling.end()) {
            addTo(m_groups[seen->second].second, value);
        } else {
            auto it = m_groupIndex.find(NameCollator::instance().sortKey(group));
            size_t index = it == m_groupIndex.end() ? addGroup(group, value) : it->second;
            if (it != m_groupIndex.end()) {
                addTo(m_groups[index].second, value);
            }
            m_groupBySpelling.emplace(group, index);
        }
        switch (bucketOf(group)) {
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

    std::vector<std::string> m_tokens;
    // Carbon-number group sums, after the two buckets, in the order of each group's first row.
    std::vector<std::pair<std::string, VolumeAndWeight>> m_groups;
    std::unordered_map<std::string, size_t> m_groupIndex; // collation key -> index in m_groups
    // Spellings already met -> index in m_groups: spares a collation key for every row of a known group.
    std::unordered_map<std::string, size_t> m_groupBySpelling;
    long m_volumeColumn = 0;
    long m_weightColumn = 0;
    double m_paraffinVolumeSum = 0.0;
    double m_paraffinWeightSum = 0.0;
};

} // namespace

std::optional<double> parseReportNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i, ++digits;
    }
    bool point = false;
    if (i < text.size() && text[i] == '.') {
        point = true;
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i, ++digits;
        }
    }
    if (digits == 0 && !point) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) {
            ++i, ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    if (digits == 0) {
        // A lone point (with a sign or an exponent) is zero.
        return text[start] == '-' ? -0.0 : 0.0;
    }
    // The C locale keeps "." the decimal mark whatever the user's locale is.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string copy(text.substr(start));
    long double value = strtold_l(copy.c_str(), nullptr, cLocale);
    return static_cast<double>(value);
}

ReportLoad loadReportBytes(std::string_view bytes, const std::string& path, Operator& op) {
    ReportLoad result;
    result.sample = std::make_unique<Sample>();
    result.sample->reportFileName = path;
    result.opened = true;
    auto end = bytes.find('\x1a');
    if (end != std::string_view::npos) {
        bytes = bytes.substr(0, end);
    }
    ReportReader reader(path, op, result.sampleNumberText, *result.sample);
    reader.read(bytes);
    return result;
}

ReportLoad loadReport(const std::string& path, Operator& op) {
    FileContents file = readInputFile(path);
    std::string_view bytes = file.bytes;
    switch (file.outcome) {
    case ReadOutcome::whole:
        break;
    case ReadOutcome::readFailed: {
        // The complete lines read before the failure count.
        auto lastBreak = bytes.rfind('\n');
        bytes = bytes.substr(0, lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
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
    return loadReportBytes(bytes, path, op);
}
