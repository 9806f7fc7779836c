/*
 * Works out what Transmit would do for the loaded sample without writing anything. It calls the
 * same record builder Transmit uses, with a placeholder operator tag, and cuts each record back
 * out of the resulting bytes so its fields can be shown. It then walks every mapped value to count
 * the refused ones and feed the checks. A verdict is picked in the order Transmit meets its stops.
 * Last, the warnings are gathered in a fixed order: empty output, archive copy, too-large values,
 * negatives, group totals, shared targets, mapped-but-absent names, then record lengths.
 */
#include "preview/TransmitPreview.h"

#include "base/Text.h"
#include "mapping/MappingList.h"
#include "preview/PreviewChecks.h"
#include "report/Sample.h"
#include "transfer/ArchiveCopy.h"
#include "transfer/TransferFile.h"

#include <string_view>
#include <utility>

namespace {

const char* const SampleNumberMessage = "Length of sample # must be 6";
const char* const NothingMappedMessage = "Click field table to indicate the fields to be transmitted";

// Splits a record's text into its fields: the sample number and system code from the front, the operator
// tag, digits and sign from the back; what lies between the kind letter and the sign is the target name,
// however long it is.
void readBack(PreviewRecord& record, size_t sampleNumberLength) {
    // Layout: sample number, 5-character system code, kind letter, target, sign, 9 digits,
    // 4-character tag. For a 6-character sample number and a 30-character record, signAt =
    // 30-4-9-1 = 16 and targetAt = 12, so the target is 4 characters.
    const std::string_view text = record.text;
    constexpr size_t code = 5, tag = 4, digits = 9;
    // A text too short to hold at least one target character keeps every read-back field at its
    // default.
    if (text.size() < sampleNumberLength + code + 1 + 1 + digits + tag) {
        return;
    }
    record.sampleNumber = text.substr(0, sampleNumberLength);
    record.systemCode = text.substr(sampleNumberLength, code);
    record.kind = text[sampleNumberLength + code];
    const size_t signAt = text.size() - tag - digits - 1;
    const size_t targetAt = sampleNumberLength + code + 1;
    record.target = text.substr(targetAt, signAt - targetAt);
    record.sign = text[signAt];
    record.digits = text.substr(signAt + 1, digits);
    record.operatorTag = text.substr(text.size() - tag);
    long long magnitude = 0;
    // The nine digits are read as an integer: "000012500" gives 12500, and dividing by 10000 gives
    // 1.25.
    for (char c : record.digits) {
        magnitude = magnitude * 10 + (c - '0');
    }
    // "-" also stands for 0, which reads back as 0, not -0.
    record.value = static_cast<double>(magnitude) / 10000.0;
    if (record.sign == '-' && magnitude != 0) {
        record.value = -record.value;
    }
}

// plural(1, "record", "records") gives "1 record"; plural(3, ...) gives "3 records".
std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

TransmitPreview buildTransmitPreview(const PreviewInputs& in) {
    TransmitPreview preview;
    // Without a sample every count, record and warning stays empty; only the verdict is set.
    if (in.sample == nullptr) {
        preview.verdict = PreviewVerdict::noSample;
        preview.verdictText = "No report is loaded: Transmit would do nothing.";
        return preview;
    }
    const ComponentList& components = in.sample->components;
    const MappingList& fieldMap = *in.fieldMap;
    const MappingList& fieldMap2 = *in.fieldMap2;

    // The bytes match what Transmit would write, except that the tag is PreviewOperatorTag.
    const TransferRecords made =
        buildTransferRecords(components, fieldMap, fieldMap2, in.sampleNumberText, PreviewOperatorTag);
    preview.fileBytes = made.bytes;
    for (const TransferRecord& record : made.records) {
        PreviewRecord shown;
        // Each record's text is the slice of the file bytes at the offset and length the builder
        // reports for it.
        shown.text = made.bytes.substr(record.offset, record.length);
        shown.component = components.name(record.source.component);
        shown.secondList = record.source.secondList;
        readBack(shown, in.sampleNumberText.size());
        preview.records.push_back(std::move(shown));
    }

    // Every value that would get a record had nothing been refused, for the checks.
    std::vector<MappedValue> values;
    visitMappedValues(components, fieldMap, fieldMap2, [&](const MappedValue& mapped) {
        values.push_back(mapped);
        // Counts every value too large for a record, not just the first one, where Transmit stops.
        if (!recordMagnitude(mapped.value).fits) {
            ++preview.refusedCount;
        }
        return true;
    });

    preview.componentCount = components.count();
    for (size_t i = 0; i < components.count(); ++i) {
        // A component counts for a list when that list has a non-empty target for its sort key, so
        // one component can count in both lists.
        preview.mappedInFieldMap += fieldMap.valueByKey(components.sortKey(i)).empty() ? 0 : 1;
        preview.mappedInFieldMap2 += fieldMap2.valueByKey(components.sortKey(i)).empty() ? 0 : 1;
    }

    // The order in which Transmit would meet them: the sample number comes before the login, the
    // refusal and the missing mapping after it.
    const bool sampleNumberFits = trimControls(in.sampleNumberText).size() == 6;
    // The length is checked after trimming control characters, as Transmit does, so "123456\r"
    // passes here and gets the record-length warning further down.
    if (!sampleNumberFits) {
        preview.verdict = PreviewVerdict::sampleNumberRefused;
        preview.transmitMessage = SampleNumberMessage;
        preview.verdictText = "Transmit would send nothing: it would show \"" + preview.transmitMessage + "\".";
    } else if (made.outcome.refused) {
        preview.verdict = PreviewVerdict::valueRefused;
        preview.transmitMessage = made.refusalLine;
        preview.verdictText = "Transmit would send nothing: it would log \"" + made.refusalLine + "\" for " +
                              components.name(made.refused.component) + " and stop there.";
    } else if (!made.outcome.anyMapping) {
        preview.verdict = PreviewVerdict::nothingMapped;
        preview.transmitMessage = NothingMappedMessage;
        preview.verdictText = "Transmit would send nothing: it would show \"" + preview.transmitMessage + "\".";
    } else {
        preview.verdict = PreviewVerdict::upload;
        preview.verdictText = made.records.empty()
                                  ? "Transmit would upload an empty file"
                                  : "Transmit would upload " + plural(made.records.size(), "record", "records");
        if (in.copyToDir.empty()) {
            preview.verdictText.append(" and make no archive copy (copyto is empty).");
        } else if (auto archive = archiveFileName(in.copyToDir, in.sampleNumberText)) {
            preview.verdictText.append(" and copy the report to ").appendFileName(*archive).append(".");
        } else {
            preview.verdictText.append(" and make no archive copy: the sample number [" + in.sampleNumberText +
                                       "] cannot be used as a file name.");
        }
    }

    auto add = [&](std::vector<PreviewWarning> more) {
        for (PreviewWarning& w : more) {
            preview.warnings.push_back(std::move(w));
        }
    };
    // The reason follows the verdict's order, minus the sample-number case. When mapped components
    // merely have no values, every component mapped in either list is listed as a row.
    if (made.records.empty()) {
        PreviewWarning empty;
        empty.kind = PreviewWarningKind::emptyTransmission;
        if (made.outcome.refused) {
            empty.text = "Nothing would be written: the first value is refused.";
            empty.rows.push_back(components.name(made.refused.component));
        } else if (!made.outcome.anyMapping) {
            empty.text = "Nothing would be written: no component of this report is mapped.";
        } else {
            empty.text = "Nothing would be written: the mapped components have no values, so an empty file would "
                         "be uploaded.";
            for (size_t i = 0; i < components.count(); ++i) {
                if (!fieldMap.valueByKey(components.sortKey(i)).empty() ||
                    !fieldMap2.valueByKey(components.sortKey(i)).empty()) {
                    empty.rows.push_back(components.name(i));
                }
            }
        }
        preview.warnings.push_back(std::move(empty));
    }
    if (auto archived = checkArchiveCopy(in.copyToDir, in.sampleNumberText, in.reportPath)) {
        preview.warnings.push_back(std::move(*archived));
    }
    // Computed once and split by kind, so that too-large, shared-target and record-length warnings
    // each sit at their own place in the list.
    std::vector<PreviewWarning> mappedValueWarnings = checkMappedValues(components, values);
    // Too large first: it is what stops Transmit.
    for (PreviewWarning& w : mappedValueWarnings) {
        if (w.kind == PreviewWarningKind::valueTooLarge) {
            preview.warnings.push_back(w);
        }
    }
    add(checkNegativeValues(components, fieldMap, fieldMap2));
    add(checkGroupTotals(components));
    for (PreviewWarning& w : mappedValueWarnings) {
        if (w.kind == PreviewWarningKind::sharedTarget) {
            preview.warnings.push_back(w);
        }
    }
    add(checkMappedButAbsent(components, fieldMap, fieldMap2));
    // A number that is 6 characters only after trimming makes each record 24 + its raw length
    // long: 7 characters give 31.
    if (sampleNumberFits && in.sampleNumberText.size() != 6) {
        preview.warnings.push_back({PreviewWarningKind::recordLength,
                                    "The sample number [" + in.sampleNumberText +
                                        "] holds blanks or control "
                                        "characters: Transmit accepts it, but every record is " +
                                        std::to_string(in.sampleNumberText.size() + 24) +
                                        " characters long instead of 30.",
                                    {}});
    }
    for (PreviewWarning& w : mappedValueWarnings) {
        if (w.kind == PreviewWarningKind::recordLength) {
            preview.warnings.push_back(w);
        }
    }
    return preview;
}
