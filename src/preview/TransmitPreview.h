// What Transmit would write and do for the loaded sample, worked out without sending or writing anything.
#pragma once

#include "base/DisplayText.h"

#include "preview/PreviewWarning.h"

#include <cstddef>
#include <string>
#include <vector>

class MappingList;
struct Sample;

// The operator tag is known only after the login; the preview's records carry this in its place.
inline constexpr const char* PreviewOperatorTag = "????";

struct PreviewInputs {
    const Sample* sample = nullptr;         // absent: Transmit would do nothing
    const MappingList* fieldMap = nullptr;  // "Fields.txt"
    const MappingList* fieldMap2 = nullptr; // "Fields2.txt"
    std::string sampleNumberText;           // the sample-number box as it stands
    std::string copyToDir;                  // empty: no archive copy
    std::string reportPath;                 // the loaded report, compared with an earlier archive copy
};

enum class PreviewVerdict {
    upload,              // Transmit would upload the records (after its login)
    noSample,            // no report loaded: Transmit would end without a message
    sampleNumberRefused, // it would show "Length of sample # must be 6"
    valueRefused,        // it would log "Illegal weight ..." or "Illegal volume ..." and send nothing
    nothingMapped,       // it would show "Click field table to indicate the fields to be transmitted"
};

// One record, with its fields read back from its text.
struct PreviewRecord {
    std::string text;        // as the transfer file holds it, without CR LF
    std::string component;   // the value-table row it comes from
    bool secondList = false; // made from "Fields2.txt"
    std::string sampleNumber;
    std::string systemCode;
    char kind = 0;      // 'W' weight, 'L' volume, 'B' oxygen
    std::string target; // as written, padding included
    char sign = 0;
    std::string digits;
    double value = 0.0; // the sign and digits read back, divided by 10000
    std::string operatorTag;
};

struct TransmitPreview {
    PreviewVerdict verdict = PreviewVerdict::noSample;
    // Transmit's own message for a verdict other than upload (the refusal line for valueRefused).
    std::string transmitMessage;
    // One sentence for the operator: what Transmit would do.
    DisplayText verdictText;
    // The transfer file's bytes, exactly as Transmit would write them with PreviewOperatorTag as tag.
    std::string fileBytes;
    std::vector<PreviewRecord> records;
    size_t componentCount = 0;
    size_t mappedInFieldMap = 0;  // components of this report with a target name in "Fields.txt"
    size_t mappedInFieldMap2 = 0; // ... in "Fields2.txt"
    size_t refusedCount = 0;      // mapped values that a record cannot hold; Transmit stops at the first
    std::vector<PreviewWarning> warnings;
};

// Builds the preview. Reads the archive copy and the report to compare them; writes nothing.
// Never throws for a file it cannot read: the warning says so instead.
TransmitPreview buildTransmitPreview(const PreviewInputs& in);
