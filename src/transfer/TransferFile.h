// The transfer file "varlodata.dat": fixed-layout records of one sample's mapped values.
#pragma once

#include <string>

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

// Writes the records of every mapped component in the components' sorted order into the file at path
// (the caller passes the executable's folder + "varlodata.dat"), replacing it whole: per component the
// weight and volume under the fieldMap name, then under the fieldMap2 name. A record is the sample
// number text, "12955", the kind letter, the target name padded to 4, the sign, 9 digits of the value
// times 10000 and the operator tag, then CR LF.
// Throws Error naming the file and the system's reason when the file cannot be written; the old file
// then stays as it was.
TransferOutcome writeTransferFile(const std::string& path, const ComponentList& components, const MappingList& fieldMap,
                                  const MappingList& fieldMap2, const std::string& sampleNumber,
                                  const std::string& operatorTag, Operator& op);
