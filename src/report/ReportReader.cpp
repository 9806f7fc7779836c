#include "report/ReportReader.h"

#include "base/ExtendedPrecision.h"
#include "base/FileIo.h"
#include "base/NameCollator.h"
#include "base/Operator.h"
#include "base/Text.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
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

// Ctrl-Z ends the text and a-z become A-Z, once for the whole text and in place, so that lines and tokens
// can be views into it (a loop without branches, which the compiler turns into vector code). Returns
// the number of LFs.
size_t prepareText(std::string& text) {
    auto end = text.find('\x1a');
    if (end != std::string::npos) {
        text.resize(end);
    }
    for (char& c : text) {
        c = static_cast<char>(c - ((c >= 'a' && c <= 'z') ? 'a' - 'A' : 0));
    }
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The lines of a prepared text: a line ends at LF, and every CR is dropped from it. The CR of a CR LF is
// the usual one; what follows a CR in the line is moved up over it, in place.
class LineSource {
public:
    explicit LineSource(std::string& text) : m_data(text.data()), m_size(text.size()) {}

    bool next(std::string_view& line) {
        line = {};
        if (m_pos >= m_size) {
            return false;
        }
        char* begin = m_data + m_pos;
        auto* lineFeed = static_cast<char*>(std::memchr(begin, '\n', m_size - m_pos));
        char* end = lineFeed != nullptr ? lineFeed : m_data + m_size;
        m_pos = static_cast<size_t>(end - m_data) + 1;
        auto* cr = static_cast<char*>(std::memchr(begin, '\r', static_cast<size_t>(end - begin)));
        if (cr != nullptr) {
            char* out = cr;
            for (char* p = cr; p != end; ++p) {
                if (*p != '\r') {
                    *out++ = *p;
                }
            }
            end = out;
        }
        line = std::string_view(begin, static_cast<size_t>(end - begin));
        return true;
    }

private:
    char* m_data;
    size_t m_size;
    size_t m_pos = 0;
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

class ReportReader {
public:
    ReportReader(const std::string& path, Operator& op, std::optional<std::string>& sampleNumberText, Sample& sample)
        : m_path(path), m_op(op), m_sampleNumberText(sampleNumberText), m_sample(sample) {
        addGroup("C<=5", VolumeAndWeight::zero());
        addGroup("C>=6", VolumeAndWeight::zero());
    }

    // Reads the report's text, which it releases before the components are sorted: they have their own
    // copy of the names by then, and the sort is when memory use peaks.
    void read(std::string text) {
        size_t lines = prepareText(text) + 1;
        // A row takes a line and its name is part of it: room for every line, the buckets and a few dozen
        // group totals spares reallocations while collecting (an estimate; more is still taken).
        m_components.reserve(lines + 64, text.size() / 2);
        LineSource source(text);
        std::string_view line;
        while (source.next(line)) {
            splitTokens(line, m_tokens);
            if (m_tokens.empty()) {
                continue;
            }
            std::string_view first = m_tokens[0];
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
        }
        std::string().swap(text);
        for (auto& [key, value] : m_groups) {
            m_components.add(key + "_TOTAL", value);
        }
        m_sample.components = m_components.build();
    }

private:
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
        if (name == "I-PAR." || name == "N-PAR.") {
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
        auto seen = m_groupBySpelling.find(group);
        if (seen != m_groupBySpelling.end()) {
            addTo(m_groups[seen->second.index].second, value);
        } else {
            auto it = m_groupIndex.find(NameCollator::instance().sortKey(group));
            size_t index = it == m_groupIndex.end() ? addGroup(std::string(group), value) : it->second;
            if (it != m_groupIndex.end()) {
                addTo(m_groups[index].second, value);
            }
            seen = m_groupBySpelling.emplace(group, KnownGroup{index, bucketOf(group)}).first;
        }
        switch (seen->second.bucket) {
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

    struct KnownGroup {
        size_t index; // in m_groups
        Bucket bucket;
    };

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
ReportLoad loadReportText(std::string text, const std::string& path, Operator& op) {
    ReportLoad result;
    result.sample = std::make_unique<Sample>();
    result.sample->reportFileName = path;
    result.opened = true;
    ReportReader reader(path, op, result.sampleNumberText, *result.sample);
    reader.read(std::move(text));
    return result;
}

} // namespace

ReportLoad loadReportBytes(std::string_view bytes, const std::string& path, Operator& op) {
    return loadReportText(std::string(bytes), path, op);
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
    return loadReportText(std::move(file.bytes), path, op);
}
