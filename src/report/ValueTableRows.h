// The texts and marks of the value table's rows, worked out apart from the widget that shows them.
#pragma once

#include "report/ComponentList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MappingList;

struct ValueTableRow {
    // "Component", "Weight", "Volume", "Other"; an absent value is an empty text.
    std::array<std::string, 4> cells;
    // The name cell is shown in aqua: the component has a target name in fieldMap or fieldMap2.
    bool marked = false;
};

// One row per component, in the components' sorted order; the table shows its header row, these rows and then
// one empty row. The entry named exactly "%OXYGEN" has its weight in "Other" instead of "Weight".
// The marks are worked out when the rows are built, from the mapping lists as they are then; a cell's text only
// when it is asked for, so a report of a million components costs no more than the screenful that is shown.
class ValueTableRows {
public:
    static constexpr int ColumnCount = 4;

    // No rows.
    ValueTableRows() = default;
    // The rows keep the components they show.
    ValueTableRows(std::shared_ptr<const ComponentList> components, const MappingList& fieldMap,
                   const MappingList& fieldMap2);

    size_t count() const { return m_components ? m_components->count() : 0; }
    // The text of the cell in row (0 the first component) and column (0 to 3).
    std::string text(size_t row, int column) const;
    bool marked(size_t row) const { return m_marked[row] != 0; }
    // All four texts and the mark of one row.
    ValueTableRow row(size_t row) const;

    // The components shown; rows built over the same list show the same texts.
    const ComponentList* components() const { return m_components.get(); }

private:
    std::shared_ptr<const ComponentList> m_components;
    std::vector<std::uint8_t> m_marked; // per row
};

// Four decimals with "." in every locale, "-" only in front of a negative value ("1.5000", "-0.2500").
// A magnitude of 1E36 or more is written with an exponent ("1.2346E+36"); infinity is "INF" or "-INF",
// and a value that is not a number is "NAN".
std::string formatTableValue(double value);
