// The checks behind the transmit preview's warnings, each on the pieces of the sample it needs.
#pragma once

#include "preview/PreviewWarning.h"

#include <optional>
#include <string>
#include <vector>

class ComponentList;
class MappingList;
struct MappedValue;

// The archive copy that a transmission of this sample number would replace, when it exists: when it was
// written and whether it holds the same bytes as the report.
std::optional<PreviewWarning> checkArchiveCopy(const std::string& copyToDir, const std::string& sampleNumber,
                                               const std::string& reportPath);

// Mapping lines that are used (the first line of their name, with a target) for names this report lacks.
std::vector<PreviewWarning> checkMappedButAbsent(const ComponentList& components, const MappingList& fieldMap,
                                                 const MappingList& fieldMap2);

// Over every value that would get a record, refusal or not: values too large for a record, target names
// that two components share, and targets that make a record longer than 30 characters.
std::vector<PreviewWarning> checkMappedValues(const ComponentList& components, const std::vector<MappedValue>& values);

// Weights and volumes below 0 (absent values excluded).
std::vector<PreviewWarning> checkNegativeValues(const ComponentList& components, const MappingList& fieldMap,
                                                const MappingList& fieldMap2);

// Group totals against the rows they are summed from: each carbon-number group total and each summary
// bucket against its rows, a total the report gives itself ("C4") against the program's ("C4_TOTAL"),
// and "PARAF." against "N-PAR." and "I-PAR.".
std::vector<PreviewWarning> checkGroupTotals(const ComponentList& components);
