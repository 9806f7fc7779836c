/*
 * Turns a sample's mapped values into fixed-layout transfer records. visitMappedValues walks the
 * components and both mapping lists in order. buildTransferRecords formats each visited value with
 * recordMagnitude and appends it to one byte string, noting each record's offset.
 * writeTransferFile logs any refusal and writes that string in one step. The walk stops at the
 * first value whose magnitude does not fit, so the file then holds only the records before it.
 */
#include "transfer/TransferFile.h"

#include "base/ExtendedPrecision.h"
#include "base/FileIo.h"
#include "base/Operator.h"
#include "mapping/MappingList.h"
#include "report/Sample.h"

#include <cmath>
#include <cstdio>
#include <utility>

RecordMagnitude recordMagnitude(double value) {
    if (std::isnan(value)) {
        return {false, "not a number"};
    }
    if (std::isinf(value)) {
        return {false, "infinite"};
    }
    // The product is formed in x87 extended precision from the stored double, then rounded to the
    // nearest integer with ties to even: 0.00125 gives 13 because its double lies just above it.
    long double magnitude = std::nearbyintl(std::fabs(static_cast<long double>(value)) * 10000.0L);
    // 1e9 is the first magnitude that needs ten digits: 123456.78 gives 1234567800, which is
    // refused. Such values are printed in full for the refusal line.
    if (magnitude >= 1e9L) {
        char digits[400]; // a double times 10000 has at most 313 digits
        std::snprintf(digits, sizeof digits, "%.0Lf", magnitude);
        return {false, digits};
    }
    char digits[16];
    // Zero-padded to 9 digits: 1.5 gives 15000, written 000015000.
    std::snprintf(digits, sizeof digits, "%09llu", static_cast<unsigned long long>(magnitude));
    return {true, digits};
}

bool visitMappedValues(const ComponentList& components, const MappingList& fieldMap, const MappingList& fieldMap2,
                       const std::function<bool(const MappedValue&)>& visit) {
    bool anyMapping = false;
    MappedValue mapped;
    for (size_t i = 0; i < components.count(); ++i) {
        const std::string& name = components.name(i);
        const VolumeAndWeight& value = components.value(i);
        for (const MappingList* list : {&fieldMap, &fieldMap2}) {
            std::string target = list->valueByKey(components.sortKey(i));
            if (target.empty()) {
                continue;
            }
            anyMapping = true;
            // Short targets are padded with spaces to 4 characters, so "AB" becomes "AB  ". Longer
            // ones are kept whole, so the record grows with them.
            if (target.size() < 4) {
                target.append(4 - target.size(), ' ');
            }
            mapped.component = i;
            mapped.secondList = list == &fieldMap2;
            mapped.target = std::move(target);
            // Only the first list sends the oxygen value as "B"; the name must match exactly.
            mapped.kind = !mapped.secondList && name == "%OXYGEN" ? 'B' : 'W';
            mapped.value = value.weight;
            // An absent weight is skipped without a visit. A false from visit ends the whole walk,
            // and anyMapping is reported as found so far.
            if (!isNoValue(value.weight) && !visit(mapped)) {
                return anyMapping;
            }
            mapped.kind = 'L';
            mapped.value = value.volume;
            if (!isNoValue(value.volume) && !visit(mapped)) {
                return anyMapping;
            }
        }
    }
    return anyMapping;
}

TransferRecords buildTransferRecords(const ComponentList& components, const MappingList& fieldMap,
                                     const MappingList& fieldMap2, const std::string& sampleNumber,
                                     const std::string& operatorTag) {
    TransferRecords out;
    out.outcome.anyMapping = visitMappedValues(components, fieldMap, fieldMap2, [&](const MappedValue& mapped) {
        const RecordMagnitude magnitude = recordMagnitude(mapped.value);
        if (!magnitude.fits) {
            out.outcome.refused = true;
            out.refusalLine = (mapped.kind == 'L' ? "Illegal volume " : "Illegal weight ") + magnitude.digits;
            out.refused = mapped;
            return false;
        }
        TransferRecord record;
        record.source = mapped;
        // offset and length leave out CR LF, so each record can be cut from bytes on its own.
        record.offset = out.bytes.size();
        out.bytes.append(sampleNumber).append("12955").append(1, mapped.kind).append(mapped.target);
        // The sign is '+' only for positive values, so zero gets '-': 0.0 gives "-000000000".
        out.bytes.append(mapped.value > 0 ? "+" : "-").append(magnitude.digits).append(operatorTag);
        record.length = out.bytes.size() - record.offset;
        out.bytes.append("\r\n");
        out.records.push_back(std::move(record));
        return true;
    });
    return out;
}

TransferOutcome writeTransferFile(const std::string& path, const ComponentList& components, const MappingList& fieldMap,
                                  const MappingList& fieldMap2, const std::string& sampleNumber,
                                  const std::string& operatorTag, Operator& op) {
    const TransferRecords records = buildTransferRecords(components, fieldMap, fieldMap2, sampleNumber, operatorTag);
    if (records.outcome.refused) {
        op.appendLog(records.refusalLine);
    }
    // One atomic write: a failure leaves the old file whole and is never reported as success.
    writeFileAtomically(path, records.bytes);
    return records.outcome;
}
