#include "transfer/TransferFile.h"

#include "base/FileIo.h"
#include "base/Operator.h"
#include "mapping/MappingList.h"
#include "report/Sample.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

enum class Kind { weight, volume };

class RecordWriter {
public:
    RecordWriter(const std::string& sampleNumber, const std::string& operatorTag, Operator& op)
        : m_sampleNumber(sampleNumber), m_operatorTag(operatorTag), m_op(op) {}

    // Appends one record; false (after the log line) when the value cannot be written in 9 digits.
    bool append(char letter, const std::string& target, double value, Kind kind) {
        const char* refusal = kind == Kind::weight ? "Illegal weight " : "Illegal volume ";
        if (std::isnan(value)) {
            m_op.appendLog(std::string(refusal) + "not a number");
            return false;
        }
        if (std::isinf(value)) {
            m_op.appendLog(std::string(refusal) + "infinite");
            return false;
        }
        // The product is formed in x87 extended precision from the stored double, then rounded to the
        // nearest integer with ties to even: 0.00125 gives 13 because its double lies just above it.
        long double magnitude = std::nearbyintl(std::fabs(static_cast<long double>(value)) * 10000.0L);
        if (magnitude >= 1e9L) {
            char digits[400]; // a double times 10000 has at most 313 digits
            std::snprintf(digits, sizeof digits, "%.0Lf", magnitude);
            m_op.appendLog(std::string(refusal) + digits);
            return false;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%09llu", static_cast<unsigned long long>(magnitude));
        m_bytes.append(m_sampleNumber).append("12955").append(1, letter).append(target);
        m_bytes.append(value > 0 ? "+" : "-").append(digits).append(m_operatorTag).append("\r\n");
        return true;
    }

    const std::string& bytes() const { return m_bytes; }

private:
    const std::string& m_sampleNumber;
    const std::string& m_operatorTag;
    Operator& m_op;
    std::string m_bytes;
};

} // namespace

TransferOutcome writeTransferFile(const std::string& path, const ComponentList& components, const MappingList& fieldMap,
                                  const MappingList& fieldMap2, const std::string& sampleNumber,
                                  const std::string& operatorTag, Operator& op) {
    TransferOutcome outcome;
    RecordWriter records(sampleNumber, operatorTag, op);
    for (size_t i = 0; i < components.count() && !outcome.refused; ++i) {
        const std::string& name = components.name(i);
        const VolumeAndWeight& value = components.value(i);
        for (const MappingList* list : {&fieldMap, &fieldMap2}) {
            std::string target = list->valueByKey(components.sortKey(i));
            if (target.empty()) {
                continue;
            }
            outcome.anyMapping = true;
            if (target.size() < 4) {
                target.append(4 - target.size(), ' ');
            }
            // Only the first list sends the oxygen value as "B"; the name must match exactly.
            char weightLetter = list == &fieldMap && name == "%OXYGEN" ? 'B' : 'W';
            if ((!isNoValue(value.weight) && !records.append(weightLetter, target, value.weight, Kind::weight)) ||
                (!isNoValue(value.volume) && !records.append('L', target, value.volume, Kind::volume))) {
                outcome.refused = true;
                break;
            }
        }
    }
    // One atomic write: a failure leaves the old file whole and is never reported as success.
    writeFileAtomically(path, records.bytes());
    return outcome;
}
