#include "report/ReportReader.h"

#include "app/NameCollator.h"
#include "app/Text.h"
#include "app/Operator.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A whole number as a column line gives it: blanks, a sign, then decimal digits, or "$", "X" or "0X"
// followed by hexadecimal digits.
std::optional<long> ParseColumnNumber(std::string_view text) {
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
        if (base == 10 ? !IsDigit(c) : !IsHexDigit(c)) {
            return std::nullopt;
        }
        int digit = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

// The report's lines: a line ends at LF, every CR is dropped, Ctrl-Z ends the text, a-z become A-Z.
class LineSource {
public:
    explicit LineSource(std::string_view text) : m_text(text) {}

    bool Next(std::string& line) {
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
void SplitTokens(const std::string& line, std::vector<std::string>& tokens) {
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

Bucket BucketOf(std::string_view group) {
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

void AddTo(TVolumeAndWeight& sum, const TVolumeAndWeight& row) {
    sum.Volume += row.Volume;
    sum.Weight += row.Weight;
}

class ReportReader {
public:
    ReportReader(const std::string& path, Operator& op, std::string& box, TOneSample& sample)
        : m_path(path), m_op(op), m_box(box), m_sample(sample) {
        AddGroup("C<=5", TVolumeAndWeight::Zero());
        AddGroup("C>=6", TVolumeAndWeight::Zero());
    }

    void Read(std::string_view text) {
        LineSource lines(text);
        std::string line;
        while (lines.Next(line)) {
            SplitTokens(line, m_tokens);
            if (m_tokens.empty()) {
                continue;
            }
            const std::string& first = m_tokens[0];
            if (first == "LIMSID") {
                SampleNumberLine();
            } else if (first == "REPORTDATE") {
                if (m_tokens.size() >= 2) {
                    m_sample.ReportDate = m_tokens[1];
                }
            } else if (StartsWith(first, "GROUP") || StartsWith(first, "SUMMARY GROUP") ||
                       StartsWith(first, "COMPONENTS")) {
                m_volumeColumn = 0;
                m_weightColumn = 0;
                lines.Next(line); // the header; at the end of the text it is empty
                HeaderLine(line);
            } else if (StartsWith(first, "COLUMN")) {
                ColumnLine();
            } else if (StartsWith(first, "%OXYGEN")) {
                OxygenLine();
            } else if (TableOn() && StartsWith(first, "TOTAL ")) {
                TotalRow();
            } else if (TableOn()) {
                ComponentRow();
            }
        }
        for (auto& [key, value] : m_groups) {
            m_sample.Components.Add(key + "_TOTAL", value);
        }
    }

private:
    bool TableOn() const { return m_volumeColumn != 0 && m_weightColumn != 0; }

    void Log(const std::string& line) { m_op.appendLog(line); }

    void SampleNumberLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        std::string s = m_tokens[1];
        m_box = s;
        if (s.size() < 6) {
            s.insert(0, 6 - s.size(), '0');
        }
        std::string message = "Illegal sample# [" + s + "]in file " + m_path;
        if (s.size() > 6) {
            Log(message);
            m_box = "000000";
            return;
        }
        for (char c : s) {
            if (!IsDigit(c)) {
                Log(message);
                m_box = "000000";
            }
        }
        m_sample.SampleNumber = m_box;
    }

    void HeaderLine(const std::string& line) {
        SplitTokens(line, m_tokens);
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

    void ColumnLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        std::string_view digits = std::string_view(m_tokens[0]).substr(6, 2);
        auto n = ParseColumnNumber(digits);
        if (!n) {
            return;
        }
        if (m_tokens[1] == "VOLUME") {
            m_volumeColumn = *n - 1;
        } else if (m_tokens[1] == "WEIGHT") {
            m_weightColumn = *n - 1;
        }
    }

    void OxygenLine() {
        if (m_tokens.size() < 2) {
            return;
        }
        auto weight = ParseReportNumber(m_tokens[1]);
        if (!weight) {
            return;
        }
        TVolumeAndWeight value = TVolumeAndWeight::Absent();
        value.Weight = *weight;
        m_sample.Components.Add(TrimControls(m_tokens[0]), value);
    }

    void TotalRow() {
        if (m_tokens.size() < 3 || m_tokens[2].size() < 5) {
            return;
        }
        const std::string& unit = m_tokens[2];
        if (unit[0] != '"' || (unit[1] != 'W' && unit[1] != 'V')) {
            return;
        }
        TVolumeAndWeight value = TVolumeAndWeight::Absent();
        auto number = ParseReportNumber(m_tokens[1]);
        bool weight = unit[1] == 'W';
        if (!number) {
            Log(std::string(weight ? "Bad weight [" : "Bad volume [") + m_tokens[1] + "] for component [" +
                m_tokens[0] + "]");
            return;
        }
        (weight ? value.Weight : value.Volume) = *number;
        AddRow(value);
    }

    void ComponentRow() {
        long count = static_cast<long>(m_tokens.size());
        if (m_volumeColumn < 0 || m_volumeColumn >= count || m_weightColumn < 0 || m_weightColumn >= count) {
            return;
        }
        TVolumeAndWeight value = TVolumeAndWeight::Zero();
        const std::string& volume = m_tokens[static_cast<size_t>(m_volumeColumn)];
        auto v = ParseReportNumber(volume);
        if (!v) {
            Log("Bad volume[" + volume + "] for component [" + m_tokens[0] + "]");
            return;
        }
        value.Volume = *v;
        const std::string& weight = m_tokens[static_cast<size_t>(m_weightColumn)];
        auto w = ParseReportNumber(weight);
        if (!w) {
            Log("Bad weight[" + weight + "] for component [" + m_tokens[0] + "]");
            return;
        }
        value.Weight = *w;
        AddRow(value);
    }

    void AddRow(TVolumeAndWeight value) {
        std::string name = m_tokens[0];
        for (const auto& r : Renames) {
            if (m_tokens[0] == r.first && m_tokens[1] == r.second) {
                name = r.name;
                break;
            }
        }
        if (name == "I-PAR." || name == "N-PAR.") {
            m_paraffinVolumeSum += value.Volume;
            m_paraffinWeightSum += value.Weight;
        }
        if (name == "PARAF." && value.Volume == 0.0) {
            value.Volume = m_paraffinVolumeSum;
            value.Weight = m_paraffinWeightSum;
        }
        m_sample.Components.Add(TrimControls(name), value);

        if (name.size() < 2 || name[0] != 'C' || !IsDigit(name[1])) {
            return;
        }
        auto blank = name.find(' ');
        if (blank == std::string::npos) {
            return;
        }
        std::string group = name.substr(0, blank);
        auto seen = m_groupBySpelling.find(group);
        if (seen != m_groupBySpelling.end()) {
            AddTo(m_groups[seen->second].second, value);
        } else {
            auto it = m_groupIndex.find(NameCollator::Instance().SortKey(group));
            size_t index = it == m_groupIndex.end() ? AddGroup(group, value) : it->second;
            if (it != m_groupIndex.end()) {
                AddTo(m_groups[index].second, value);
            }
            m_groupBySpelling.emplace(group, index);
        }
        switch (BucketOf(group)) {
        case Bucket::UpToC5:
            AddTo(m_groups[0].second, value);
            break;
        case Bucket::FromC6:
            AddTo(m_groups[1].second, value);
            break;
        case Bucket::None:
            break;
        }
    }

    size_t AddGroup(const std::string& name, const TVolumeAndWeight& value) {
        m_groupIndex.try_emplace(NameCollator::Instance().SortKey(name), m_groups.size());
        m_groups.emplace_back(name, value);
        return m_groups.size() - 1;
    }

    const std::string& m_path;
    Operator& m_op;
    std::string& m_box;
    TOneSample& m_sample;

    std::vector<std::string> m_tokens;
    // Carbon-number group sums, after the two buckets, in the order of each group's first row.
    std::vector<std::pair<std::string, TVolumeAndWeight>> m_groups;
    std::unordered_map<std::string, size_t> m_groupIndex; // collation key -> index in m_groups
    // Spellings already met -> index in m_groups: spares a collation key for every row of a known group.
    std::unordered_map<std::string, size_t> m_groupBySpelling;
    long m_volumeColumn = 0;
    long m_weightColumn = 0;
    double m_paraffinVolumeSum = 0.0;
    double m_paraffinWeightSum = 0.0;
};

// Reads the file, or returns nothing when it cannot be opened. A read that fails part-way keeps the
// complete lines read until then.
std::optional<std::string> ReadReportFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    std::string data;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        data.reserve(static_cast<size_t>(st.st_size));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            auto lastBreak = data.rfind('\n');
            data.resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
            break;
        }
        if (n == 0) {
            break;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return data;
}

} // namespace

std::optional<double> ParseReportNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i, ++digits;
    }
    bool point = false;
    if (i < text.size() && text[i] == '.') {
        point = true;
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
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
        while (i < text.size() && IsDigit(text[i])) {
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

ReportLoad LoadReport(const std::string& path, Operator& op, std::string& sampleNrBox) {
    ReportLoad result;
    result.Sample = std::make_unique<TOneSample>();
    result.Sample->ReportFileName = path;
    auto data = ReadReportFile(path);
    if (!data) {
        return result;
    }
    result.Opened = true;
    std::string_view text = *data;
    auto end = text.find('\x1a');
    if (end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    ReportReader reader(path, op, sampleNrBox, *result.Sample);
    reader.Read(text);
    return result;
}
