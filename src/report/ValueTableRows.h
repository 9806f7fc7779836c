// The texts and marks of the value table's rows, worked out apart from the widget that shows them.
#pragma once

#include "report/Sample.h"

#include <array>
#include <string>
#include <vector>

class MappingList;

struct ValueTableRow {
    // "Component", "Weight", "Volume", "Other"; an absent value is an empty text.
    std::array<std::string, 4> cells;
    // The name cell is shown in aqua: the component has a target name in fieldMap or fieldMap2.
    bool marked = false;
};

// One row per component, in the components' sorted order. The table shows its header row, these rows
// and then one empty row. The entry named exactly "%OXYGEN" has its weight in "Other" instead of "Weight".
std::vector<ValueTableRow> buildValueTableRows(const ComponentList& components, const MappingList& fieldMap,
                                               const MappingList& fieldMap2);

// Four decimals with "." in every locale, "-" only in front of a negative value ("1.5000", "-0.2500").
// A magnitude of 1E36 or more is written with an exponent ("1.2346E+36"); infinity is "INF" or "-INF",
// and a value that is not a number is "NAN".
std::string formatTableValue(double value);
