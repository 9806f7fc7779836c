// The transfer file "varlodata.dat": fixed-layout records of one sample's mapped values.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class MappingList;
class Operator;
class ComponentList;

struct TransferOutcome {
    // A value was too large (or not a finite number): a log line says which, and the file holds only
    // the records before it. Nothing may be sent.
    bool refused = false;
    // Some component has a target name in fieldMap or fieldMap2, even if none of its values was written.
    bool anyMapping = false;
};

// The magnitude field of a record for one value: the value times 10000, rounded, as 9 digits.
struct RecordMagnitude {
    bool fits = false;
    // fits: the 9 digits. Otherwise what the refusal quotes after "Illegal weight " or "Illegal volume ":
    // all the digits, "infinite" or "not a number".
    std::string digits;
};

// The product is formed in extended precision from the stored double and rounded to the nearest
// integer, ties to even; anything from 1,000,000,000 on does not fit.
RecordMagnitude recordMagnitude(double value);

// One value that gets a record: whose it is, under which list and target name, with which kind letter.
struct MappedValue {
    size_t component = 0;    // index in the components' sorted order
    bool secondList = false; // mapped in fieldMap2
    char kind = 'W';         // 'W' weight, 'B' oxygen weight (fieldMap only), 'L' volume
    std::string target;      // the target name as written: padded to at least 4 characters, never cut
    double value = 0.0;
};

// Walks the sample as the transfer file does: components in sorted order; for each, the weight and
// the volume under its fieldMap name, then under its fieldMap2 name; absent values are skipped.
// visit returns false to stop the walk. Returns whether some component visited so far has a target
// name in either list (even one without values).
bool visitMappedValues(const ComponentList& components, const MappingList& fieldMap, const MappingList& fieldMap2,
                       const std::function<bool(const MappedValue&)>& visit);

// One record as made: its value and where its text lies in TransferRecords::bytes (CR LF excluded).
struct TransferRecord {
    MappedValue source;
    size_t offset = 0;
    size_t length = 0;
};

struct TransferRecords {
    std::string bytes; // exactly what the file holds
    std::vector<TransferRecord> records;
    TransferOutcome outcome;
    // When refused: the log line ("Illegal weight " or "Illegal volume " and the digits) and the value.
    std::string refusalLine;
    MappedValue refused;
};

// Makes the records of visitMappedValues, in its order. A record is the sample number text, "12955", the
// kind letter, the target name padded to 4, the sign, 9 digits of the value times 10000 and the operator
// tag, then CR LF. The first value that does not fit stops the making.
// The transfer file and the preview both take their records from here, so they cannot drift apart.
TransferRecords buildTransferRecords(const ComponentList& components, const MappingList& fieldMap,
                                     const MappingList& fieldMap2, const std::string& sampleNumber,
                                     const std::string& operatorTag);

// Writes the records of buildTransferRecords into the file at path (the caller passes the executable's
// folder + "varlodata.dat"), replacing it whole; a refusal's line goes to op first.
// Throws Error naming the file and the system's reason when the file cannot be written; the old file
// then stays as it was.
TransferOutcome writeTransferFile(const std::string& path, const ComponentList& components, const MappingList& fieldMap,
                                  const MappingList& fieldMap2, const std::string& sampleNumber,
                                  const std::string& operatorTag, Operator& op);
