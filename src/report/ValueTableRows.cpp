#include "report/ValueTableRows.h"

#include "mapping/MappingList.h"

#include <charconv>
#include <cmath>

std::string FormatTableValue(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    char buffer[64]; // a fixed text below 1E36 has at most 42 characters
    char* end;
    if (std::fabs(value) >= 1e36) {
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 4).ptr;
        for (char* p = buffer; p != end; ++p) {
            if (*p == 'e') {
                *p = 'E';
            }
        }
        return std::string(buffer, end);
    }
    // -0.0 is not negative and shows without a sign.
    buffer[0] = '-';
    char* start = value < 0 ? buffer + 1 : buffer;
    end = std::to_chars(start, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 4).ptr;
    return std::string(buffer, end);
}

std::vector<ValueTableRow> BuildValueTableRows(const TComponents& components, const MappingList& fieldMap,
                                               const MappingList& fieldMap2) {
    std::vector<ValueTableRow> rows(components.Count());
    for (size_t i = 0; i < components.Count(); ++i) {
        const std::string& name = components.Name(i);
        const TVolumeAndWeight& value = components.Value(i);
        ValueTableRow& row = rows[i];
        row.Cells[0] = name;
        const std::string& key = components.SortKey(i);
        row.Marked = !fieldMap.ValueByKey(key).empty() || !fieldMap2.ValueByKey(key).empty();
        if (!IsNoValue(value.Weight)) {
            row.Cells[name == "%OXYGEN" ? 3 : 1] = FormatTableValue(value.Weight);
        }
        if (!IsNoValue(value.Volume)) {
            row.Cells[2] = FormatTableValue(value.Volume);
        }
    }
    return rows;
}
